#include "DemoDatabase.h"

#include "Cid10Import.h"
#include "Schema.h"
#include "Senha.h"

#include <sodium.h>

#include <QDate>

#include <stdexcept>

namespace vitaro::admin {

QString generatePassword(int length)
{
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    if (sodium_init() < 0) throw fb::Error(QStringLiteral("libsodium não pôde ser iniciada."));
    const uint32_t n = sizeof(kAlphabet) - 1;
    QString out;
    bool digit = false;
    bool letter = false;
    do {
        out.clear();
        digit = letter = false;
        for (int i = 0; i < length; ++i) {
            const char c = kAlphabet[randombytes_uniform(n)];
            out += QLatin1Char(c);
            (c >= '0' && c <= '9' ? digit : letter) = true;
        }
    } while (length >= 2 && !(digit && letter));  // at least one of each
    return out;
}

DemoAccount createDemoDatabase(const fb::ConnectParams& params, const QString& cid10File)
{
    const QVector<Cid10Code> codes = readCid10File(cid10File);
    DemoAccount account{QStringLiteral("ADMINISTRADOR"), generatePassword()};
    QString hash;
    try {
        hash = core::senha::gera(account.password);
    } catch (const std::exception& e) {
        throw fb::Error(QString::fromUtf8(e.what()));
    }

    auto att = schema::createDatabase(params);
    try {
        auto tra = att->startTransaction();
        att->executeImmediate(
            *tra,
            QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, UNIDADE, "
                           "CODIGOSUS, TELEFONE, DIRETORIOFOTOS, LOGOCOLUNA, LOGOLINHA, LOGOALTURA, LOGOLARGURA, "
                           "AUTOINCREMENTO, DIASADVERTENCIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {1, QStringLiteral("Unidade Central de Saúde"), QStringLiteral("Rua das Acácias, 120"),
             QStringLiteral("Centro"), QStringLiteral("Santa Rita do Vale"), QStringLiteral("MG"),
             QStringLiteral("37540-000"), QStringLiteral("UBS Central"), QStringLiteral("2101234"),
             QStringLiteral("(35)3471-1000"), QString(), 10, 10, 60, 60, QStringLiteral("Y"), 30});
        att->executeImmediate(
            *tra,
            QStringLiteral("INSERT INTO FUNCIONARIOS (NOME, FUNCAO, CIDADE, ESTADO, ADMISSAO, SENHA, ADMINISTRADOR, "
                           "CADASTRO, RELATORIOS, VIAGENS, MEDICAMENTOS, EXAMES, CONSULTAS, ODONTO) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"),
            {account.login, QStringLiteral("Administrador do sistema"), QStringLiteral("Santa Rita do Vale"),
             QStringLiteral("MG"), QDate::currentDate(), hash});
        tra->commit();
        replaceCid10Catalogue(*att, codes);
        att->detach();
    } catch (...) {
        try {
            att->dropDatabase();
        } catch (...) {
        }
        throw;
    }
    return account;
}

}  // namespace vitaro::admin
