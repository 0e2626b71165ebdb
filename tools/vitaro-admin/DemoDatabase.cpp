/*
 * Builds the demonstration database and the helpers around it. createDemoDatabase first checks
 * every input it needs (the CID-10 file through readCid10File, each findings list under the given
 * folder, and the password hash) and only then creates the database, so a bad input leaves nothing
 * on disk. The DemoFolders guard records the folders and files it makes beside a local database
 * and removes them on unwinding unless keep() is called, which happens only after the database is
 * filled and detached. Any failure after creation drops the database before the error is passed
 * on.
 */
#include "tools/vitaro-admin/DemoDatabase.h"

#include "tools/vitaro-admin/AppServerUser.h"
#include "tools/vitaro-admin/Cid10Import.h"
#include "db/Schema.h"
#include "core/Senha.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vitaro::admin {

// Redraws the whole string until it holds at least one digit and one letter. For a length below 2
// that demand cannot be met, so a single draw is returned, and a length of 0 or less yields an
// empty string.
QString generatePassword(int length)
{
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // sodium_init must have succeeded before randombytes_uniform is used; calling it again after a
    // success is harmless.
    if (sodium_init() < 0) throw firebird::Error(QStringLiteral("libsodium não pôde ser iniciada."));
    // sizeof counts the terminating zero, hence the minus one. randombytes_uniform(n) then gives
    // an index from 0 to n-1 without modulo bias.
    const uint32_t n = sizeof(kAlphabet) - 1;
    QString out;
    bool digit = false;
    bool letter = false;
    // Example: for length 8, a draw of eight letters fails the check and all eight characters are
    // drawn again from scratch.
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

QStringList demoFindingsLists()
{
    return {QStringLiteral("microbiologia.rtf"), QStringLiteral("Parasitológico.rtf")};
}

// Probes each candidate for the first list only. It returns data/laudos when that folder holds the
// file, else the installation folder when it does. When neither does, it returns data/laudos so
// that a later error names a concrete place.
QString shippedFindingsFolder()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QStringList places{here.filePath(QStringLiteral("data/laudos")),
                             QDir::cleanPath(here.filePath(QStringLiteral("../share/vitaro/laudos")))};
    for (const QString& p : places) {
        if (QFileInfo(QDir(p).filePath(demoFindingsLists().first())).isFile()) return p;
    }
    return places.first();
}

namespace {

// The folders made beside the database, removed again when the creation
// fails: the files copied into them, then the folders themselves.
class DemoFolders {
public:
    // Files are removed first so the folders are empty when rmdir runs. Folders are then removed
    // newest first, so a child recorded after its parent goes before it. rmdir leaves alone any
    // folder that still holds something.
    ~DemoFolders()
    {
        if (m_kept) return;
        for (const QString& f : m_files) QFile::remove(f);
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) QDir().rmdir(*it);
    }
    QString make(const QString& path)
    {
        // A folder that already exists is neither recorded nor removed later.
        if (!QFileInfo(path).isDir()) {
            if (!QDir().mkpath(path)) throw firebird::Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(path));
            m_folders << path;
        }
        return path;
    }
    void copy(const QString& from, const QString& to)
    {
        // Because an existing target is not recorded, cleanup never deletes a file this run did
        // not copy.
        if (QFileInfo::exists(to)) return;  // a list of the site's own stays
        if (!QFile::copy(from, to))
            throw firebird::Error(QStringLiteral("Não foi possível copiar \"%1\" para \"%2\".").arg(from, to));
        m_files << to;
    }
    void keep() { m_kept = true; }

private:
    QStringList m_folders;
    QStringList m_files;
    bool m_kept = false;
};

}  // namespace

DemoAccount createDemoDatabase(const firebird::ConnectParams& params, const QString& cid10File, const QString& findingsFolder)
{
    // Everything that can fail without touching the disk is done before schema::createDatabase, so
    // these failures need no cleanup.
    const QVector<Cid10Code> codes = readCid10File(cid10File);
    QStringList lists;
    for (const QString& name : demoFindingsLists()) {
        const QString file = QDir(findingsFolder).filePath(name);
        if (!QFileInfo(file).isFile())
            throw firebird::Error(QStringLiteral("A lista de laudos \"%1\" não foi encontrada.").arg(file));
        lists << file;
    }
    // The login is fixed, and the password is drawn with the default length of 8.
    DemoAccount account{QStringLiteral("ADMINISTRADOR"), generatePassword(), {}, {}};
    QString hash;
    try {
        // core::senha::gera reports failure with std exceptions; they are rewrapped so that
        // callers only need to catch firebird::Error.
        hash = core::senha::gera(account.password);
    } catch (const std::exception& e) {
        throw firebird::Error(QString::fromUtf8(e.what()));
    }

    // From here on the database exists. folders is declared after att, so on a throw its
    // destructor runs before att's, after the catch below has dropped the database.
    auto att = schema::createDatabase(params);
    DemoFolders folders;
    try {
        if (!onServer(params.database)) {
            // Beside the database file: the photos, and the findings lists
            // where the lab windows and the result prints read them.
            const QDir beside = QFileInfo(params.database).absoluteDir();
            account.photoFolder = folders.make(beside.filePath(QStringLiteral("fotos")));
            const QString reports = folders.make(beside.filePath(QStringLiteral("relatorios")));
            for (const QString& file : lists) folders.copy(file, QDir(reports).filePath(QFileInfo(file).fileName()));
            // The report folder is stored with a trailing slash, e.g. "/dados/relatorios/".
            account.reportFolder = reports + QLatin1Char('/');
        }
        auto tra = att->startTransaction();
        // For a database on a server the folders stay empty, and they are stored as NULL rather
        // than as an empty string.
        const auto pasta = [](const QString& p) { return p.isEmpty() ? QVariant() : QVariant(p); };
        // No logo frame: no logo file comes with the demonstration (a frame
        // without its file would be reported on every result printed).
        att->executeImmediate(
            *tra,
            QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, UNIDADE, "
                           "CODIGOSUS, TELEFONE, DIRETORIOFOTOS, DIRETORIORELATORIOS, AUTOINCREMENTO, "
                           "DIASADVERTENCIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {1, QStringLiteral("Unidade Central de Saúde"), QStringLiteral("Rua das Acácias, 120"),
             QStringLiteral("Centro"), QStringLiteral("Santa Rita do Vale"), QStringLiteral("MG"),
             QStringLiteral("37540-000"), QStringLiteral("UBS Central"), QStringLiteral("2101234"),
             QStringLiteral("(35)3471-1000"), pasta(account.photoFolder), pasta(account.reportFolder),
             QStringLiteral("Y"), 30});
        att->executeImmediate(
            *tra,
            QStringLiteral("INSERT INTO FUNCIONARIOS (NOME, FUNCAO, CIDADE, ESTADO, ADMISSAO, SENHA, ADMINISTRADOR, "
                           "CADASTRO, RELATORIOS, VIAGENS, MEDICAMENTOS, EXAMES, CONSULTAS, ODONTO) "
                           "VALUES (?, ?, ?, ?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"),
            {account.login, QStringLiteral("Administrador do sistema"), QStringLiteral("Santa Rita do Vale"),
             QStringLiteral("MG"), QDate::currentDate(), hash});
        // The site and the administrator are committed before the catalogue, which
        // replaceCid10Catalogue writes in its own transaction. A failure there still drops the
        // whole database below.
        tra->commit();
        replaceCid10Catalogue(*att, codes);
        // The detach happens before folders.keep(), so a failure to detach also undoes the
        // database and the folders.
        att->detach();
    } catch (...) {
        // A failure while dropping is swallowed so that the original error, not the cleanup's,
        // reaches the caller.
        try {
            att->dropDatabase();
        } catch (...) {
        }
        throw;
    }
    // The folders are kept only once every step above has succeeded.
    folders.keep();
    return account;
}

}  // namespace vitaro::admin
