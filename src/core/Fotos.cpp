#include "core/Fotos.h"

#include "data/Datacliente.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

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
    if (!data::Datacliente) return {};
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    if (!padrao || !padrao->isActive() || padrao->isEmpty()) return {};
    const dataset::Field* f = padrao->findField(QStringLiteral("DIRETORIOFOTOS"));
    return f ? f->asString() : QString();
}

QString caminho(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty()) return nome;
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator())) return pasta + nome;
    return pasta + QDir::separator() + nome;
}

namespace {

// The names of one folder by their case-folded form (the first name in name
// order when several fold alike). A photo folder holds one or two files per
// person, often a hundred thousand in all, so reading it for every look would
// cost far more than showing the photo: the index is read once and read
// again when the folder's modification time moves.
//
// Two changes within one tick of the folder's clock leave the same time, so
// an index read within a tick of the folder's last change might miss the
// second one. The index is therefore read only once the folder's time is
// older than the coarsest tick by this machine's clock, or was first seen
// that long ago (which holds whatever the clock of a shared folder's server
// says); until then each look reads the folder for its one name.
struct IndicePasta {
    QString pasta;
    QDateTime modificada;   // the folder's modification time
    QElapsedTimer vistaHa;  // since that time was first seen
    bool lido = false;      // nomes holds the folder's names
    QHash<QString, QString> nomes;
};

// The coarsest tick of the file systems photo folders live on (two seconds on
// FAT), with room to spare.
constexpr qint64 kTiqueMs = 3000;

QMutex g_trava;
IndicePasta g_indice;
int g_leituras = 0;

QDateTime modificacao(const QString& pasta)
{
    QFileInfo info(pasta);
    return info.isDir() ? info.lastModified().toUTC() : QDateTime();
}

// The name of the folder's file that folds as `nome`, read from the folder
// itself; empty when none.
QString naPasta(const QString& pasta, const QString& nome)
{
    ++g_leituras;
    QString achado;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString n = it.fileName();
        if (n.compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (achado.isEmpty() || n < achado) achado = n;
    }
    return achado;
}

// The name of the folder's file that folds as `nome`, from the index when it
// can be trusted; empty when none.
QString porIndice(const QString& pasta, const QString& nome)
{
    const QMutexLocker trava(&g_trava);
    const QDateTime modificada = modificacao(pasta);
    if (!modificada.isValid()) return {};
    IndicePasta& ind = g_indice;
    if (ind.pasta != pasta || ind.modificada != modificada) {
        ind.pasta = pasta;
        ind.modificada = modificada;
        ind.vistaHa.start();
        ind.lido = false;
        ind.nomes.clear();
    }
    if (!ind.lido) {
        const bool assentada = modificada.msecsTo(QDateTime::currentDateTimeUtc()) > kTiqueMs ||
                               ind.vistaHa.elapsed() > kTiqueMs;
        if (!assentada) return naPasta(pasta, nome);
        ++g_leituras;
        QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QString n = it.fileName();
            QString& primeiro = ind.nomes[n.toCaseFolded()];
            if (primeiro.isEmpty() || n < primeiro) primeiro = n;
        }
        ind.lido = true;
    }
    return ind.nomes.value(nome.toCaseFolded());
}

}  // namespace

QString localiza(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || nome.isEmpty()) return {};
    const QString exato = caminho(pasta, nome);
    if (QFileInfo(exato).isFile()) return exato;
    const QString achado = porIndice(pasta, nome);
    if (achado.isEmpty()) return {};
    // The index may be a moment behind the folder: the file must still be there.
    const QString arquivo = caminho(pasta, achado);
    return QFileInfo(arquivo).isFile() ? arquivo : QString();
}

int leiturasDePasta()
{
    const QMutexLocker trava(&g_trava);
    return g_leituras;
}

QString localizaFoto(const QString& pasta, const QString& base)
{
    if (base.isEmpty()) return {};
    QString f = localiza(pasta, base + QStringLiteral(".bmp"));
    if (f.isEmpty()) f = localiza(pasta, base + QStringLiteral(".jpg"));
    return f;
}

QStringList apagaFotos(const QString& pasta, const QString& base)
{
    QStringList ficaram;
    if (base.isEmpty()) return ficaram;
    for (const QString& extensao : {QStringLiteral(".bmp"), QStringLiteral(".jpg")}) {
        // One file a turn: names that differ only in case are found one
        // after the other.
        for (QString f = localiza(pasta, base + extensao); !f.isEmpty(); f = localiza(pasta, base + extensao)) {
            if (!QFile::remove(f)) {
                ficaram << f;
                break;
            }
        }
    }
    return ficaram;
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
