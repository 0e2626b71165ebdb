#include "Fotos.h"

#include "UDatacliente.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vitaro::core::fotos {

bool codigoSeguro(const QString& codigo)
{
    if (codigo.isEmpty()) return false;
    if (codigo.contains(QLatin1Char('/')) || codigo.contains(QLatin1Char('\\'))) return false;
    if (codigo.contains(QLatin1String(".."))) return false;
    if (codigo.contains(QChar(0))) return false;
    return true;
}

QString basePaciente(const QString& codigo)
{
    return codigoSeguro(codigo) ? QStringLiteral("P") + codigo : QString();
}

QString baseFuncionario(qint64 codigo)
{
    const QString digitos = QString::number(codigo < 0 ? -codigo : codigo).rightJustified(6, QLatin1Char('0'));
    return QStringLiteral("F") + (codigo < 0 ? QStringLiteral("-") : QString()) + digitos;
}

QString base(int tipo, const QVariant& codigo)
{
    if (codigo.isNull() || !codigo.isValid()) return {};
    switch (tipo) {
    case Paciente: return basePaciente(codigo.toString());
    case Funcionario: {
        bool ok = false;
        const qint64 n = codigo.toLongLong(&ok);
        return ok ? baseFuncionario(n) : QString();
    }
    default: return {};
    }
}

QString pasta()
{
    if (!Datacliente) return {};
    DataSet* padrao = Datacliente->TBPadrao;
    if (!padrao || !padrao->isActive() || padrao->isEmpty()) return {};
    const data::Field* f = padrao->findField(QStringLiteral("DIRETORIOFOTOS"));
    return f ? f->asString() : QString();
}

QString caminho(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty()) return nome;
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator())) return pasta + nome;
    return pasta + QDir::separator() + nome;
}

QString localiza(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || nome.isEmpty()) return {};
    const QString exato = caminho(pasta, nome);
    if (QFileInfo(exato).isFile()) return exato;
    QString achado;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString n = it.fileName();
        if (n.compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (achado.isEmpty() || n < achado) achado = n;
    }
    return achado.isEmpty() ? QString() : caminho(pasta, achado);
}

QString localizaFoto(const QString& pasta, const QString& base)
{
    if (base.isEmpty()) return {};
    QString f = localiza(pasta, base + QStringLiteral(".bmp"));
    if (f.isEmpty()) f = localiza(pasta, base + QStringLiteral(".jpg"));
    return f;
}

QString placeholder(const QString& pasta) { return localiza(pasta, QStringLiteral("nada.bmp")); }

QString fotoDe(int tipo, const QVariant& codigo) { return localizaFoto(pasta(), base(tipo, codigo)); }

bool mesmoArquivo(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    if (!fa.exists() || !fb.exists()) return false;
    return fa.canonicalFilePath() == fb.canonicalFilePath();
}

}  // namespace vitaro::core::fotos
