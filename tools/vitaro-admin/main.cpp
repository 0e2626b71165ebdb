// vitaro-admin: installation tasks run from the command line.
//
//   vitaro-admin create-database BANCO [--user U] [--password S]
//   vitaro-admin upgrade-database BANCO [--user U] [--password S]
//   vitaro-admin import-cid10 BANCO ARQUIVO.CSV [--user U] [--password S]
//   vitaro-admin create-demo BANCO [--user U] [--password S]
//   vitaro-admin appserver-user BANCO [USUARIO] [--user U] [--password S]
//   vitaro-admin set-config ARQUIVO.INI [--secao SECAO] CHAVE=VALOR...
//
// Exit status: 0 done, 1 failed (nothing changed), 2 wrong usage.

#include "tools/vitaro-admin/AppServerUser.h"
#include "tools/vitaro-admin/Backup.h"
#include "tools/vitaro-admin/Cid10Import.h"
#include "tools/vitaro-admin/DemoDatabase.h"
#include "platform/firebird/ErrorText.h"
#include "platform/system/IniFile.h"
#include "db/Schema.h"
#include "db/Upgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

using namespace vitaro;

namespace {

// Printed after a usage complaint and for --help. It is written in UTF-8 and converted to a
// QString before output.
const char* const kUsage =
    "Uso: vitaro-admin COMANDO [argumentos] [--user USUARIO] [--password SENHA]\n"
    "\n"
    "Comandos:\n"
    "  create-database BANCO\n"
    "      Cria um banco de dados novo com todas as tabelas, chaves e procedimentos\n"
    "      do Vitaro. BANCO é um caminho local (/dados/vitaro.fdb, banco embutido,\n"
    "      sem servidor) ou de um servidor Firebird (servidor:/dados/vitaro.fdb ou\n"
    "      servidor/porta:/dados/vitaro.fdb). Um banco existente nunca é\n"
    "      sobrescrito.\n"
    "  upgrade-database BANCO\n"
    "      Atualiza um banco criado por uma versão anterior do Vitaro (por exemplo,\n"
    "      alarga as colunas de telefone para o nono dígito), sem perder dados.\n"
    "      Antes de mudar qualquer coisa, faz uma cópia de segurança com o gbak ao\n"
    "      lado do banco (BANCO-antes-da-atualizacao-AAAAMMDD-HHMMSS.fbk; no\n"
    "      servidor, na pasta do banco) e diz onde ela ficou.\n"
    "      Rode com as estações fora do sistema. Um banco já atualizado não muda.\n"
    "  import-cid10 BANCO ARQUIVO\n"
    "      Carrega o catálogo CID-10 (tabela CID10) a partir do arquivo\n"
    "      CID-10-SUBCATEGORIAS.CSV do DATASUS, substituindo o catálogo anterior.\n"
    "      Se algo falhar, o catálogo anterior permanece.\n"
    "  create-demo BANCO\n"
    "      Cria um banco de demonstração: todas as tabelas, a unidade de código 1,\n"
    "      o catálogo CID-10 que acompanha o programa e um usuário administrador\n"
    "      com todos os direitos, cuja senha é sorteada agora e mostrada uma única\n"
    "      vez. Ao lado de um banco local cria as pastas fotos (fotos da unidade)\n"
    "      e relatorios (com as listas de laudos de microbiologia e parasitologia).\n"
    "      Um banco existente nunca é sobrescrito.\n"
    "  appserver-user BANCO [USUARIO]\n"
    "      Prepara o usuário do banco com que o vitaro-appserver se conecta\n"
    "      (padrão: VITARO_APPSERVER): direito de ler e gravar as tabelas e visões\n"
    "      do Vitaro, executar seus procedimentos e usar seus geradores, e nenhum\n"
    "      direito de criar, alterar ou apagar tabelas, procedimentos ou outros\n"
    "      objetos. Num banco de um servidor Firebird, cria o usuário (ou troca\n"
    "      sua senha) com uma senha sorteada agora e mostrada uma única vez; rode\n"
    "      como SYSDBA. Rode de novo depois de cada upgrade-database.\n"
    "  set-config ARQUIVO [--secao SECAO] CHAVE=VALOR...\n"
    "      Grava as chaves na seção [Vitaro] (ou na seção SECAO, como [Servidor]\n"
    "      do vitaro-appserver.ini) do arquivo de configuração, mantendo as demais\n"
    "      linhas do arquivo. Valores com quebra de linha são recusados. Um arquivo\n"
    "      que guarda senha ou chave (SenhaBanco, ChaveServidor, Chave...) fica\n"
    "      legível só pelo seu dono.\n"
    "\n"
    "Opções:\n"
    "  --user USUARIO     usuário do banco (padrão: SYSDBA)\n"
    "  --password SENHA   senha do banco; também pode vir da variável de ambiente\n"
    "                     VITARO_DB_PASSWORD, que não aparece na lista de processos\n"
    "  --help             mostra este texto\n"
    "\n"
    "Saída: 0 concluído, 1 falhou (nada foi alterado), 2 uso incorreto.\n";

// Created on first use and kept for the program's life. main flushes both streams before returning
// so that buffered text is not lost.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// A failure as the user reads it: the engine's errors as a sentence in
// Portuguese (firebird::describeError), with the engine's own text after it.
QString told(const firebird::Error& e)
{
    // When the engine gave no text of its own, only the Portuguese sentence is shown; otherwise
    // the engine's text follows on a new line.
    const firebird::ErrorText t = firebird::describeError(e);
    if (t.details.isEmpty()) return t.text;
    return t.text + QStringLiteral("\nMensagem do Firebird: ") + t.details;
}

// Every wrong-usage path ends here, which is why they all exit with status 2. The usage text
// follows the complaint.
int usageError(const QString& message)
{
    err() << "vitaro-admin: " << message << "\n\n" << QString::fromUtf8(kUsage);
    err().flush();
    return 2;
}

// Filled by parseArguments. command is the first bare word and positional holds the bare words
// after it, in order. section defaults to Vitaro and only set-config reads it.
struct Arguments {
    QString command;
    QStringList positional;
    firebird::ConnectParams connection;
    QString section = QStringLiteral("Vitaro");
    bool help = false;
};

// Returns an empty string when the arguments are well formed, else the complaint.
QString parseArguments(const QStringList& args, Arguments* a)
{
    // The environment password is applied first so that a --password on the command line replaces
    // it. An empty variable is ignored.
    const QString envPassword = qEnvironmentVariable("VITARO_DB_PASSWORD");
    if (!envPassword.isEmpty()) a->connection.password = envPassword;
    // args[0] is the program path. Options may come before, between or after the bare words, since
    // each argument is classified on its own.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a->help = true;
            continue;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            QString name = arg;
            QString value;
            // Example: "--user=ana" gives name "--user" and value "ana". "--user ana" takes the
            // value from the next argument instead, consuming it so it is not read as a bare word.
            const int eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                name = arg.left(eq);
                value = arg.mid(eq + 1);
            } else if (name == QLatin1String("--user") || name == QLatin1String("--password") ||
                       name == QLatin1String("--secao")) {
                // A value-taking option as the last argument has nothing to consume.
                if (i + 1 >= args.size()) return QStringLiteral("falta o valor de %1.").arg(name);
                value = args[++i];
            }
            if (name == QLatin1String("--user")) {
                // --user needs a name, while --password may be empty, which clears any password
                // taken from the environment.
                if (value.isEmpty()) return QStringLiteral("--user sem usuário.");
                a->connection.user = value;
            } else if (name == QLatin1String("--password")) {
                a->connection.password = value;
            } else if (name == QLatin1String("--secao")) {
                // The section is stored trimmed, and one made only of spaces is refused.
                if (value.trimmed().isEmpty()) return QStringLiteral("--secao sem seção.");
                a->section = value.trimmed();
            } else {
                // Any other --word, with or without a value, stops parsing at once with this
                // complaint.
                return QStringLiteral("opção desconhecida: %1").arg(arg);
            }
            continue;
        }
        if (a->command.isEmpty()) a->command = arg;
        else a->positional << arg;
    }
    // An empty string means no complaint; run() also checks that a command was given.
    return {};
}

int createDatabase(const Arguments& a)
{
    if (a.positional.size() != 1) return usageError(QStringLiteral("create-database pede um argumento: BANCO."));
    firebird::ConnectParams params = a.connection;
    params.database = a.positional[0];
    try {
        // The attachment is detached right away, since creating the database is the whole task.
        auto att = schema::createDatabase(params);
        att->detach();
    } catch (const firebird::Error& e) {
        err() << "vitaro-admin: não foi possível criar o banco de dados \"" << params.database << "\".\n"
              << told(e) << '\n';
        return 1;
    }
    out() << "Banco de dados criado: " << params.database << '\n';
    return 0;
}

int upgradeDatabase(const Arguments& a)
{
    if (a.positional.size() != 1) return usageError(QStringLiteral("upgrade-database pede um argumento: BANCO."));
    firebird::ConnectParams params = a.connection;
    params.database = a.positional[0];
    // This is decided from the path alone, before attaching. Only an embedded database gets its
    // leftover partial backups removed.
    const bool embedded = !admin::onServer(params.database);
    schema::UpgradeResult result;
    QString backup;
    try {
        auto att = firebird::Attachment::attach(params);
        // Attached to an embedded database, this program alone has it open:
        // what a killed earlier run left half-written is nobody's.
        if (embedded) {
            for (const QString& partial : admin::removeLeftoverPartialBackups(params.database))
                out() << "Cópia de segurança incompleta de uma execução interrompida apagada: " << partial << '\n';
        }
        // The first attachment only asks which steps are pending. It is closed before the backup,
        // so gbak works on a database this program is not holding open.
        result = schema::pendingUpgrade(*att);
        att->detach();
        // A database that is already up to date gets no backup and no second attachment.
        if (!result.steps.isEmpty()) {
            // Nothing is changed before the backup is whole.
            backup = admin::backupDatabase(params);
            out() << "Cópia de segurança feita antes de atualizar: " << backup << '\n';
            // Flushed so that the backup's location is shown even if the upgrade then fails.
            out().flush();
            att = firebird::Attachment::attach(params);
            result = schema::upgradeDatabase(*att);
            att->detach();
        }
    } catch (const firebird::Error& e) {
        err() << "vitaro-admin: não foi possível atualizar o banco de dados \"" << params.database
              << "\"; nada foi alterado.\n"
              << told(e) << '\n';
        // backup is set only after backupDatabase has returned, so a path is named only when the
        // backup finished.
        if (!backup.isEmpty()) err() << "A cópia de segurança feita antes fica em " << backup << '\n';
        return 1;
    }
    // The steps taken come first, then any notes the upgrade produced.
    for (const QString& line : result.steps) out() << line << '\n';
    for (const QString& line : result.notes) out() << line << '\n';
    if (result.steps.isEmpty()) out() << "O banco de dados já está atualizado: " << params.database << '\n';
    else out() << "Banco de dados atualizado: " << params.database << '\n';
    return 0;
}

int importCid10(const Arguments& a)
{
    if (a.positional.size() != 2) {
        return usageError(QStringLiteral("import-cid10 pede dois argumentos: BANCO e ARQUIVO."));
    }
    firebird::ConnectParams params = a.connection;
    params.database = a.positional[0];
    const QString csv = a.positional[1];
    try {
        // The file is read and checked before the database is touched.
        const auto codes = admin::readCid10File(csv);
        auto att = firebird::Attachment::attach(params);
        // The rows written are counted by replaceCid10Catalogue and reported below.
        const int rows = admin::replaceCid10Catalogue(*att, codes);
        att->detach();
        out() << rows << " códigos CID-10 importados.\n";
    } catch (const firebird::Error& e) {
        err() << "vitaro-admin: a importação do CID-10 falhou; o catálogo não foi alterado.\n" << told(e) << '\n';
        return 1;
    }
    return 0;
}

int createDemo(const Arguments& a)
{
    if (a.positional.size() != 1) return usageError(QStringLiteral("create-demo pede um argumento: BANCO."));
    firebird::ConnectParams params = a.connection;
    params.database = a.positional[0];
    admin::DemoAccount account;
    try {
        // The CID-10 file and the findings folder are those shipped with the program, found
        // relative to its own path.
        account = admin::createDemoDatabase(params, admin::shippedCid10File(), admin::shippedFindingsFolder());
    } catch (const firebird::Error& e) {
        err() << "vitaro-admin: não foi possível criar o banco de demonstração \"" << params.database << "\".\n"
              << told(e) << '\n';
        return 1;
    }
    out() << "Banco de demonstração criado: " << params.database << '\n';
    // An empty photo folder means the database is on a server and no folders were made.
    if (!account.photoFolder.isEmpty()) {
        out() << "Pasta de fotos: " << account.photoFolder << '\n'
              << "Pasta de relatórios (listas de laudos): " << account.reportFolder << '\n';
    } else {
        out() << "As pastas de fotos e de relatórios não foram configuradas (banco num servidor): configure-as em "
                 "Configurações > Parâmetros Gerais.\n";
    }
    out() << "Usuário: " << account.login << '\n'
          << "Senha: " << account.password << '\n'
          << "Anote a senha: ela não será mostrada de novo.\n";
    return 0;
}

int appServerUser(const Arguments& a)
{
    if (a.positional.isEmpty() || a.positional.size() > 2) {
        return usageError(QStringLiteral("appserver-user pede o BANCO e, se quiser, o USUARIO."));
    }
    // Uses the second bare word when given, else the default name. Upper-casing makes "appuser"
    // and "APPUSER" the same user, and lets the SYSDBA check below also catch "sysdba".
    const QString user = a.positional.value(1, QString::fromLatin1(admin::kAppServerUser)).toUpper();
    if (!admin::validUserName(user)) return usageError(QStringLiteral("nome de usuário inválido: %1").arg(user));
    if (user == QLatin1String("SYSDBA")) return usageError(QStringLiteral("o usuário do servidor não pode ser o SYSDBA."));
    firebird::ConnectParams params = a.connection;
    params.database = a.positional[0];
    // A user with a password is created only on a server. An embedded database is opened by user
    // name alone, so there only rights are granted.
    const bool server = admin::onServer(params.database);
    QString password;
    int objects = 0;
    try {
        auto att = firebird::Attachment::attach(params);
        if (server) {
            // 20 characters from generatePassword's alphabet, always mixing letters and digits.
            password = admin::generatePassword(20);
            admin::createServerUser(*att, user, password);
        }
        // Returns the number of database objects granted, which is shown to the user below.
        objects = admin::grantAppServerRights(*att, user);
        att->detach();
    } catch (const firebird::Error& e) {
        err() << "vitaro-admin: não foi possível preparar o usuário " << user << " no banco \"" << params.database
              << "\".\n"
              << told(e) << '\n';
        return 1;
    }
    out() << "Usuário do servidor de aplicação: " << user << " (direitos em " << objects << " objetos do banco)\n";
    if (server) {
        out() << "Senha: " << password << '\n'
              << "Anote a senha: ela não será mostrada de novo. No vitaro-appserver.ini, seção [Servidor]:\n"
              << "  Usuario=" << user << "\n  SenhaBanco=" << password << '\n';
    } else {
        out() << "Banco embutido: o vitaro-appserver abre o arquivo com este usuário, sem senha. "
                 "No vitaro-appserver.ini, seção [Servidor]:\n"
              << "  Usuario=" << user << '\n';
    }
    return 0;
}

int setConfig(const Arguments& a)
{
    if (a.positional.size() < 2) {
        return usageError(QStringLiteral("set-config pede o ARQUIVO e ao menos um CHAVE=VALOR."));
    }
    // Every pair is checked before the file is touched: a line break would
    // end the value early and make the rest a line of its own (another key).
    QVector<QPair<QString, QString>> pairs;
    for (int i = 1; i < a.positional.size(); ++i) {
        const QString& kv = a.positional[i];
        // eq <= 0 refuses both a pair with no '=' and one that starts with it, which would have an
        // empty key.
        const int eq = int(kv.indexOf(QLatin1Char('=')));
        if (eq <= 0) return usageError(QStringLiteral("esperado CHAVE=VALOR: %1").arg(kv));
        // The key is trimmed, but the value is kept as typed, so leading and trailing spaces in a
        // value are written.
        const QString key = kv.left(eq).trimmed();
        const QString value = kv.mid(eq + 1);
        if (system::IniFile::hasLineBreak(key) || system::IniFile::hasLineBreak(value)) {
            err() << "vitaro-admin: o valor de " << system::IniFile::withoutLineBreaks(key)
                  << " contém uma quebra de linha (CR ou LF), que o arquivo de configuração não comporta; "
                     "nada foi gravado.\n";
            // Returns 2, like a usage error, but without the usage text.
            return 2;
        }
        pairs.append({key, value});
    }
    // Checked after the pairs, and still before the file is opened.
    if (system::IniFile::hasLineBreak(a.section)) return usageError(QStringLiteral("seção com quebra de linha."));
    system::IniFile ini(a.positional[0]);
    for (const auto& [key, value] : pairs) {
        // Pairs are written one by one in the order given, and the first failure stops the rest.
        if (!ini.writeString(a.section, key, value)) {
            err() << "vitaro-admin: não foi possível gravar \"" << a.positional[0] << "\".\n";
            return 1;
        }
    }
    out() << "Configuração gravada: " << a.positional[0] << '\n';
    return 0;
}

int run()
{
    Arguments a;
    const QString problem = parseArguments(QCoreApplication::arguments(), &a);
    // Help is answered before any complaint, so --help with a bad option still prints only the
    // usage. It exits with 2, like any run that does no work.
    if (a.help) {
        out() << QString::fromUtf8(kUsage);
        return 2;
    }
    if (!problem.isEmpty()) return usageError(problem);
    if (a.command.isEmpty()) return usageError(QStringLiteral("nenhum comando foi informado."));
    // Command names are matched exactly, case included.
    if (a.command == QLatin1String("create-database")) return createDatabase(a);
    if (a.command == QLatin1String("upgrade-database")) return upgradeDatabase(a);
    if (a.command == QLatin1String("import-cid10")) return importCid10(a);
    if (a.command == QLatin1String("create-demo")) return createDemo(a);
    if (a.command == QLatin1String("appserver-user")) return appServerUser(a);
    if (a.command == QLatin1String("set-config")) return setConfig(a);
    return usageError(QStringLiteral("comando desconhecido: %1").arg(a.command));
}

}  // namespace

int main(int argc, char* argv[])
{
    // The QCoreApplication must exist before run() reads QCoreApplication::arguments().
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vitaro-admin"));
    const int status = run();
    // Flushed explicitly so that all output is written before the exit status is returned.
    out().flush();
    err().flush();
    return status;
}
