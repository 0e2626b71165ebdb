#include "db/Upgrade.h"

#include "db/Schema.h"
#include "platform/firebird/Script.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace vitaro::schema {

namespace {

// Text columns widened since the first databases were made: telephones hold
// a ninth digit (mobiles), "(11)99999-8888" with its literals or 11 bare
// digits in the surveillance register; the site's photo and report folders
// hold a whole path ("/home/ubs/vitaro/fotos" passes 30 characters soon).
// Widening a VARCHAR keeps its values.
struct Widening {
    const char* table;
    const char* column;
    int length;
};

constexpr Widening kWidenings[] = {
    {"PADRAO", "TELEFONE", 14},
    {"CONVENIOS", "TELEFONE", 14},
    {"CORPOCLINICO", "TELEFONE", 14},
    {"CORPOCLINICO", "CELULAR", 14},
    {"LOCAISENCAMINHAMENTOS", "TELEFONE", 14},
    {"PACIENTES", "TELEFONERESIDENCIAL", 14},
    {"FORNECEDORES", "TELEFONE", 14},
    {"FORNECEDORES", "CELULAR", 14},
    {"VISACADASTRAMENTO", "TELEFONE", 11},
    {"VISACADASTRAMENTO", "FAX", 11},
    {"VISACADASTRAMENTO", "TELEFONEREP", 11},
    {"VISACADASTRAMENTO", "FAXREP", 11},
    {"VISACADASTRAMENTO", "TELEFONERT", 11},
    {"VISACADASTRAMENTO", "FAXRT", 11},
    {"CONTATOS", "TELEFONE", 14},
    {"CONTATOS", "CELULAR", 14},
    {"PADRAO", "DIRETORIORELATORIOS", 255},
    {"PADRAO", "DIRETORIOFOTOS", 255},
};

constexpr int kVarchar = 37;  // RDB$FIELD_TYPE of VARCHAR

// Indices added since the first databases were made.
struct Indice {
    const char* name;
    const char* definition;
};

constexpr Indice kIndices[] = {
    {"IX_EXAMESECONSULTAS_PAC", "EXAMESECONSULTAS (PACIENTE, CATEGORIA)"},
    {"IX_EXAMESECONSULTAS_TIPO", "EXAMESECONSULTAS (TIPO, DATA)"},
    {"IX_PACIENTESCONVENIO_DATA", "PACIENTESCONVENIO (CODIGOCONVENIO, DATA)"},
    {"IX_PACIENTESCONVENIO_PAC", "PACIENTESCONVENIO (PACIENTE)"},
    {"IX_EXAMESECONSULTAS_DATA", "EXAMESECONSULTAS (DATA)"},
    {"IX_CONSULTACID10_NUM", "CONSULTACID10 (NUMEROCONSULTA)"},
};

bool indexExists(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    return rs->next() && rs->int64At(0) > 0;
}

// Foreign keys added since the first databases were made: deleting an
// establishment or a vehicle left its notifications, inspection reports or
// trips pointing nowhere. Rows already left so keep the key from being
// added; they are kept as they are and counted (the delete triggers below
// guard the parents meanwhile), and a later run adds the key once none is
// left.
struct Chave {
    const char* name;
    const char* table;
    const char* column;
    const char* parent;
};

constexpr Chave kChaves[] = {
    {"FK_VISANOTIFICACOES_ESTAB", "VISANOTIFICACOES", "ESTABELECIMENTO", "VISACADASTRAMENTO"},
    {"FK_VISALAUDOINSPECAO_ESTAB", "VISALAUDOINSPECAO", "ESTABELECIMENTO", "VISACADASTRAMENTO"},
    {"FK_SAIDAVEICULOS_VEICULO", "SAIDAVEICULOS", "VEICULO", "VEICULOS"},
};

// Triggers added since the first databases were made, as the procedures
// script has them.
constexpr const char* kGatilhos[] = {
    "VISACADASTRAMENTO_BD",
    "VEICULOS_BD",
    "FUNCIONARIOS_ADMINISTRADOR",
};

qint64 count(firebird::Attachment& att, firebird::Transaction& tra, const QString& sql, const QString& param)
{
    auto st = att.prepare(tra, sql);
    if (!param.isNull()) st->setParam(0, param);
    auto rs = st->open(tra);
    return rs->next() ? rs->int64At(0) : 0;
}

// The script's "CREATE TRIGGER name FOR ..." statement.
QString triggerStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+TRIGGER\s+%1\s+FOR\b)").arg(name));
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("04-procedures.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("O gatilho %1 não está nos scripts deste programa.").arg(name));
}

// Procedures rewritten since the first databases were made: a database
// whose stored body differs from the one in the procedures script gets the
// script's. Their parameters are the same, but for one with a default added
// at the end (the workstation of the dispensing), which callers that do not
// give it may leave out; a result may have been added at the end (the stock
// report's removals), which no object of the database depends on: the
// programs name the results they read.
constexpr const char* kProcedimentos[] = {
    "PROC_CALCULAESTOQUE",
    "PROC_SELECIONAMEDICAMENTOS",
    "PROC_SAIDADEMEDICAMENTOS",
    "PROC_ENTRADAMEDICAMENTOS",
};

// Views redefined since the first databases were made, with the same
// columns: a database whose stored definition differs from the views
// script's gets the script's.
constexpr const char* kVistas[] = {
    "ESTOQUEDEMEDICAMENTOS",
};

// The script's "CREATE PROCEDURE name (...)" statement, from its first word
// to its last, without the comments before it.
QString procedureStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+PROCEDURE\s+%1\s*\()").arg(name));
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("04-procedures.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("O procedimento %1 não está nos scripts deste programa.").arg(name));
}

// The views script's "CREATE VIEW name (...) AS SELECT ..." statement.
QString viewStatement(const QString& name)
{
    const QRegularExpression inicio(QStringLiteral(R"(\bCREATE\s+VIEW\s+%1\s*\()").arg(name));
    for (const QString& statement : firebird::splitScript(scriptText(QStringLiteral("03-views.sql")))) {
        const auto m = inicio.match(statement);
        if (m.hasMatch()) return statement.mid(m.capturedStart());
    }
    throw firebird::Error(QStringLiteral("A visão %1 não está nos scripts deste programa.").arg(name));
}

// What the engine keeps as a view's source: the query after the column
// list's AS.
QString viewBody(const QString& statement)
{
    static const QRegularExpression as(QStringLiteral(R"(\)\s*AS\s)"));
    const auto m = as.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()).trimmed() : QString();
}

std::optional<QString> storedViewBody(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                                              "AND RDB$VIEW_BLR IS NOT NULL"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    if (!rs->next()) return std::nullopt;
    return rs->isNull(0) ? QString() : rs->valueAt(0).toString().trimmed();
}

// What the engine keeps as the procedure's source: the text after AS.
QString procedureBody(const QString& statement)
{
    static const QRegularExpression as(QStringLiteral(R"(^AS\s*$)"), QRegularExpression::MultilineOption);
    const auto m = as.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()).trimmed() : QString();
}

// The stored source of a procedure (empty when it was not kept); nothing
// when the database has no procedure of that name.
std::optional<QString> storedProcedureBody(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"));
    st->setParam(0, name);
    auto rs = st->open(tra);
    if (!rs->next()) return std::nullopt;
    return rs->isNull(0) ? QString() : rs->valueAt(0).toString().trimmed();
}

bool columnExists(firebird::Attachment& att, firebird::Transaction& tra, const QString& table, const QString& column)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                              "WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?"));
    st->setParam(0, table);
    st->setParam(1, column);
    auto rs = st->open(tra);
    return rs->next() && rs->int64At(0) > 0;
}

// The name of a table's primary key constraint ("" when it has none).
QString primaryKeyName(firebird::Attachment& att, firebird::Transaction& tra, const QString& table)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                              "WHERE RDB$RELATION_NAME = ? AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    st->setParam(0, table);
    auto rs = st->open(tra);
    return rs->next() ? rs->valueAt(0).toString() : QString();
}

// Staged dispensing lists belong to the run of the program that staged them
// (AUXMEDICAMENTOS.ESTACAO and EXECUCAO, in the key), no longer to the
// account. Rows staged before have no run: they were left by runs that
// ended without posting them (the workstations are out of the system while
// it is upgraded), and posting them now would give them to whichever
// patient is current; they are discarded, and counted. Runs before the
// procedures step, whose new versions read the new columns.
void listasPorEstacao(firebird::Attachment& att, firebird::Transaction& tra, bool apply, QStringList& applied)
{
    const QString table = QStringLiteral("AUXMEDICAMENTOS");
    if (columnExists(att, tra, table, QStringLiteral("EXECUCAO"))) return;
    const qint64 separados = count(att, tra, QStringLiteral("SELECT COUNT(*) FROM AUXMEDICAMENTOS"), QString());
    const QString chave = primaryKeyName(att, tra, table);
    if (apply) {
        att.executeImmediate(tra, QStringLiteral("DELETE FROM AUXMEDICAMENTOS"));
        // The name as the catalogue keeps it, quoted as an identifier.
        if (!chave.isEmpty()) {
            att.executeImmediate(tra, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS DROP CONSTRAINT \"%1\"")
                                          .arg(QString(chave).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        }
        att.executeImmediate(tra, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS ADD ESTACAO VARCHAR(32) DEFAULT '' NOT NULL, "
                                                 "ADD EXECUCAO VARCHAR(32) DEFAULT '' NOT NULL"));
        att.executeImmediate(tra, QStringLiteral("ALTER TABLE AUXMEDICAMENTOS ADD CONSTRAINT PK_AUXMEDICAMENTOS "
                                                 "PRIMARY KEY (EXECUCAO, USUARIO, CODIGO)"));
    }
    QString linha = QStringLiteral("AUXMEDICAMENTOS: medicamentos separados pertencem à estação que os separou "
                                   "(ESTACAO, EXECUCAO)");
    if (separados > 0) {
        linha += QStringLiteral("; %1 medicamento(s) separado(s) antes da atualização e não lançado(s) foram "
                                "descartados, sem saída para nenhum paciente")
                     .arg(separados);
    }
    applied << linha;
}

// The tables of the scripts that the database has not: a database made by
// another program, or one that lost a table, is refused by name rather
// than called up to date.
QStringList missingTables(firebird::Attachment& att, firebird::Transaction& tra)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                              "WHERE RDB$VIEW_BLR IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    auto rs = st->open(tra);
    QSet<QString> present;
    while (rs->next()) present.insert(rs->valueAt(0).toString());
    QStringList missing;
    for (const QString& table : scriptTables()) {
        if (!present.contains(table)) missing << table;
    }
    return missing;
}

// Throws when a table is missing.
void refuseMissingTables(const QStringList& missing)
{
    if (missing.isEmpty()) return;
    if (missing.size() == scriptTables().size()) {
        throw firebird::Error(QStringLiteral("Este banco de dados não tem nenhuma das tabelas do Vitaro: não é um banco "
                                             "do Vitaro. Confira o caminho informado."));
    }
    if (missing.size() == 1) {
        throw firebird::Error(QStringLiteral("Falta a este banco de dados a tabela %1 do Vitaro: o banco está incompleto "
                                             "e não é atualizado. Restaure-o de uma cópia de segurança.")
                                  .arg(missing.first()));
    }
    throw firebird::Error(QStringLiteral("Faltam a este banco de dados as tabelas %1 do Vitaro: o banco está "
                                         "incompleto e não é atualizado. Restaure-o de uma cópia de segurança.")
                              .arg(missing.join(QStringLiteral(", "))));
}

// Exception messages kept as the bytes ISO8859_1 gave them (every database
// made before they were written as UTF-8) get the scripts' message in UTF-8.
void exceptionMessagesAsUtf8(firebird::Attachment& att, firebird::Transaction& tra, bool apply, QStringList& applied)
{
    for (const ExceptionMessage& e : scriptExceptions()) {
        const QString exists = QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = ?");
        if (count(att, tra, exists, e.name) == 0 || exceptionMessageStored(att, tra, e)) continue;
        if (apply) storeExceptionMessage(att, tra, e);
        applied << QStringLiteral("%1: mensagem gravada em UTF-8").arg(e.name);
    }
}

}  // namespace

int textColumnLength(firebird::Attachment& att, firebird::Transaction& tra, const QString& table, const QString& column)
{
    auto st = att.prepare(tra, QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH "
                                              "FROM RDB$RELATION_FIELDS RF "
                                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                              "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?"));
    st->setParam(0, table);
    st->setParam(1, column);
    auto rs = st->open(tra);
    if (!rs->next()) {
        throw firebird::Error(QStringLiteral("A coluna %1.%2 não existe neste banco de dados.").arg(table, column));
    }
    if (rs->int64At(0) != kVarchar) return 0;
    return int(rs->int64At(1));
}

namespace {

bool gatilhoExiste(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    return count(att, tra, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"), name) > 0;
}

bool chaveExiste(firebird::Attachment& att, firebird::Transaction& tra, const QString& name)
{
    return count(att, tra, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"),
                 name) > 0;
}

// A trigger the database lacks, made from a script's own statement.
void novoGatilho(firebird::Attachment& att, firebird::Transaction& tra, bool apply, UpgradeResult& result,
                 const QString& name, const QString& statement)
{
    if (apply) att.executeImmediate(tra, statement);
    result.steps << QStringLiteral("%1: novo gatilho").arg(name);
}

// A foreign key the database lacks, from table.column to parent.key: added
// by `statement` when no row of the table points to a row the parent does
// not have; otherwise those rows are kept as they are and counted, and a
// later run adds the key once none is left (the parent's delete trigger
// refuses deletes meanwhile). The names come from this program's lists and
// scripts, never from input.
struct Referencia {
    QString name, table, column, parent, key;
};

void novaChave(firebird::Attachment& att, firebird::Transaction& tra, bool apply, UpgradeResult& result,
               const Referencia& r, const QString& statement)
{
    const qint64 orfas = count(att, tra,
                               QStringLiteral("SELECT COUNT(*) FROM %1 C WHERE C.%2 IS NOT NULL AND NOT EXISTS "
                                              "(SELECT 1 FROM %3 P WHERE P.%4 = C.%2)")
                                   .arg(r.table, r.column, r.parent, r.key),
                               QString());
    if (orfas > 0) {
        result.notes << QStringLiteral("%1: %2 linha(s) de %3 com %4 que não existe em %5, mantidas como "
                                       "estão; a chave será criada quando não houver nenhuma (até lá o "
                                       "gatilho de exclusão de %5 protege as demais).")
                            .arg(r.name)
                            .arg(orfas)
                            .arg(r.table, r.column, r.parent);
        return;
    }
    if (apply) att.executeImmediate(tra, statement);
    result.steps << QStringLiteral("%1: %2 (%3) -> %4, nenhuma linha sem correspondente")
                        .arg(r.name, r.table, r.column, r.parent);
}

// The guards of the references script (05-references.sql) that the
// database lacks: its indices and delete triggers first, then its foreign
// keys, each as the script has it. A database made before that script has
// rows that may point nowhere; they are kept and counted.
void guardasDeReferencias(firebird::Attachment& att, firebird::Transaction& tra, bool apply, UpgradeResult& result)
{
    const QString script = QStringLiteral("05-references.sql");
    static const QRegularExpression indice(QStringLiteral(R"(\bCREATE\s+INDEX\s+(\w+)\s+ON\s+([^;]+?)\s*$)"));
    static const QRegularExpression gatilho(QStringLiteral(R"(\bCREATE\s+TRIGGER\s+(\w+)\s+FOR\b)"));
    static const QRegularExpression chave(QStringLiteral(
        R"(\bALTER\s+TABLE\s+(\w+)\s+ADD\s+CONSTRAINT\s+(\w+)\s+FOREIGN\s+KEY\s*\((\w+)\)\s*)"
        R"(REFERENCES\s+(\w+)\s*\((\w+)\))"));
    const QStringList statements = firebird::splitScript(scriptText(script));
    if (statements.isEmpty())
        throw firebird::Error(QStringLiteral("O script %1 não está neste programa.").arg(script));
    for (const QString& statement : statements) {
        const auto m = indice.match(statement);
        if (!m.hasMatch() || indexExists(att, tra, m.captured(1))) continue;
        if (apply) att.executeImmediate(tra, statement.mid(m.capturedStart()));
        result.steps << QStringLiteral("%1: %2").arg(m.captured(1), m.captured(2).simplified());
    }
    for (const QString& statement : statements) {
        const auto m = gatilho.match(statement);
        if (m.hasMatch() && !gatilhoExiste(att, tra, m.captured(1)))
            novoGatilho(att, tra, apply, result, m.captured(1), statement.mid(m.capturedStart()));
    }
    for (const QString& statement : statements) {
        const auto m = chave.match(statement);
        if (!m.hasMatch() || chaveExiste(att, tra, m.captured(2))) continue;
        novaChave(att, tra, apply, result,
                  {m.captured(2), m.captured(1), m.captured(3), m.captured(4), m.captured(5)},
                  statement.mid(m.capturedStart()));
    }
}

// Every step the database still needs, in order; `apply` runs them, else
// nothing is changed. A database without a table of the scripts is
// refused, naming it.
UpgradeResult runUpgrade(firebird::Attachment& att, bool apply)
{
    UpgradeResult result;
    QStringList& applied = result.steps;
    auto tra = att.startTransaction();
    try {
        for (const Widening& w : kWidenings) {
            const QString table = QString::fromLatin1(w.table);
            const QString column = QString::fromLatin1(w.column);
            const int length = textColumnLength(att, *tra, table, column);
            if (length == 0 || length >= w.length) continue;
            // Names and length come from the list above, never from input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)")
                                               .arg(table, column)
                                               .arg(w.length));
            }
            applied << QStringLiteral("%1.%2: VARCHAR(%3) -> VARCHAR(%4)").arg(table, column).arg(length).arg(w.length);
        }
        for (const Indice& i : kIndices) {
            const QString name = QString::fromLatin1(i.name);
            if (indexExists(att, *tra, name)) continue;
            // Names and columns come from the list above.
            if (apply) {
                att.executeImmediate(*tra,
                                     QStringLiteral("CREATE INDEX %1 ON %2").arg(name, QLatin1String(i.definition)));
            }
            applied << QStringLiteral("%1: %2").arg(name, QLatin1String(i.definition));
        }
        listasPorEstacao(att, *tra, apply, applied);
        for (const char* p : kProcedimentos) {
            const QString name = QString::fromLatin1(p);
            const QString statement = procedureStatement(name);
            const std::optional<QString> stored = storedProcedureBody(att, *tra, name);
            if (!stored || *stored == procedureBody(statement)) continue;
            // The statement is the script's own text, never input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            }
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        for (const char* v : kVistas) {
            const QString name = QString::fromLatin1(v);
            const QString statement = viewStatement(name);
            const std::optional<QString> stored = storedViewBody(att, *tra, name);
            if (!stored || *stored == viewBody(statement)) continue;
            // The statement is the script's own text, never input.
            if (apply) {
                att.executeImmediate(*tra, QStringLiteral("ALTER") + statement.mid(statement.indexOf(QLatin1Char(' '))));
            }
            applied << QStringLiteral("%1: nova versão").arg(name);
        }
        for (const char* g : kGatilhos) {
            const QString name = QString::fromLatin1(g);
            if (!gatilhoExiste(att, *tra, name)) novoGatilho(att, *tra, apply, result, name, triggerStatement(name));
        }
        for (const Chave& c : kChaves) {
            const Referencia r{QString::fromLatin1(c.name), QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                               QString::fromLatin1(c.parent), QStringLiteral("CODIGO")};
            if (chaveExiste(att, *tra, r.name)) continue;
            // Names come from the list above.
            novaChave(att, *tra, apply, result, r,
                      QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (CODIGO) "
                                     "ON UPDATE CASCADE")
                          .arg(r.table, r.name, r.column, r.parent));
        }
        guardasDeReferencias(att, *tra, apply, result);
        exceptionMessagesAsUtf8(att, *tra, apply, applied);
        // A table the steps create exists by now when they ran; when they
        // are only counted, the run that applies them checks.
        if (apply || applied.isEmpty()) refuseMissingTables(missingTables(att, *tra));
        if (apply) tra->commit();
        else tra->rollback();
    } catch (const firebird::Error&) {
        // A step that met a missing table says so by the table's name.
        QStringList missing;
        if (tra->isActive()) {
            try {
                missing = missingTables(att, *tra);
            } catch (const firebird::Error&) {
            }
            tra->rollback();
        }
        refuseMissingTables(missing);
        throw;
    } catch (...) {
        if (tra->isActive()) tra->rollback();
        throw;
    }
    return result;
}

}  // namespace

UpgradeResult pendingUpgrade(firebird::Attachment& att) { return runUpgrade(att, false); }

UpgradeResult upgradeDatabase(firebird::Attachment& att) { return runUpgrade(att, true); }

}  // namespace vitaro::schema
