#include "platform/firebird/ErrorText.h"

#include <QRegularExpression>
#include <QStringList>

#include <ibase.h>

namespace vitaro::firebird {

namespace {

// A row another workstation holds (in the middle of a save, or stopped
// there) was waited for until the lock timeout, or changed under the
// statement: what failed was rolled back whole.
constexpr const char* kLockSentence =
    "Este registro está sendo alterado em outra estação de trabalho, e nada foi gravado. Aguarde um instante e "
    "tente novamente.";

// The file is open in another program whose engine keeps it to itself.
constexpr const char* kInUseSentence =
    "O banco de dados está aberto por outro programa (o Vitaro de uma estação, o vitaro-appserver ou o servidor "
    "Firebird). Feche esse programa e tente novamente; um banco que o servidor Firebird mantém se abre pelo "
    "endereço do servidor (servidor:/caminho/banco.fdb).";

const char* sentenceFor(long gds)
{
    switch (gds) {
    case isc_deadlock:
    case isc_lock_conflict:
    case isc_update_conflict:
    case isc_lock_timeout:
        return kLockSentence;
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_net_lookup_err:
    case isc_net_event_connect_err:
    case isc_net_connect_listen_err:
    case isc_net_init_error:
    case isc_net_server_shutdown:
    case isc_connect_reject:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_shutinprog:
    case isc_bad_db_handle:
        return "Sem conexão com o banco de dados: a conexão caiu ou não pôde ser feita. Tente a operação novamente.";
    case isc_unavailable:
    case isc_io_error:
        return "O banco de dados não está disponível no momento. Tente novamente em instantes.";
    case isc_login:
        return "O banco de dados recusou o usuário ou a senha da conexão.";
    case isc_foreign_key:
        return "A operação não é permitida: há outros registros ligados a este.";
    case isc_unique_key_violation:
    case isc_no_dup:
        return "Já existe um registro com este mesmo código.";
    case isc_not_valid:
        return "Um campo obrigatório não foi preenchido ou tem um valor não permitido.";
    case isc_check_constraint:
        return "Um dos valores informados não é permitido.";
    case isc_arith_except:
    case isc_string_truncation:
        return "Um dos valores informados é grande demais para o seu campo.";
    case isc_convert_error:
        return "Um dos valores informados não pôde ser convertido.";
    default:
        return "O banco de dados recusou a operação.";
    }
}

}  // namespace

QString exceptionMessage(const QString& engineText)
{
    // "exception N" / "-NAME" / "-the message" (one line or more) / "-At
    // procedure 'P' line: L, col: C" and further frames of the call stack.
    QStringList lines = engineText.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    }
    if (lines.size() < 3 || !lines[0].startsWith(QLatin1String("exception"))) return {};
    QStringList message;
    for (int i = 2; i < lines.size(); ++i) {
        QString l = lines[i];
        if (l.startsWith(QLatin1Char('-'))) l.remove(0, 1);
        if (l.startsWith(QLatin1String("At procedure")) || l.startsWith(QLatin1String("At trigger"))
            || l.startsWith(QLatin1String("At block")) || l.startsWith(QLatin1String("At function"))) {
            break;
        }
        message << l;
    }
    return message.join(QLatin1Char('\n')).trimmed();
}

QString refusedColumn(const QString& engineText)
{
    // "validation error for column "TABLE"."COLUMN", value ..." (Firebird 3),
    // or the column alone, quoted or not.
    static const QRegularExpression re(
        QStringLiteral(R"re(validation error for column (?:"?([^".\s,]+)"?\.)?"?([^".\s,]+)"?)re"));
    const auto m = re.match(engineText);
    return m.hasMatch() ? m.captured(2) : QString();
}

ErrorText describeError(const QString& message, bool database, long gdsCode, const ColumnCaption& caption)
{
    if (!database) return {message, {}};
    if (gdsCode == isc_except || gdsCode == isc_except2) {
        const QString own = exceptionMessage(message);
        if (!own.isEmpty()) return {own, message};
    }
    // A key refuses two things under one code: deleting a row others point
    // to, and saving a row that points to one no longer there (deleted at
    // another workstation after this one listed it). The engine's second
    // line tells which.
    if (gdsCode == isc_foreign_key && message.contains(QLatin1String("reference target does not exist"))) {
        return {QStringLiteral("Um cadastro escolhido para este registro (paciente, clínico, local, tipo, convênio "
                               "ou outro) não existe mais: foi excluído em outra estação de trabalho. Escolha "
                               "outro e grave de novo."),
                message};
    }
    if (gdsCode == isc_not_valid && caption) {
        const QString column = refusedColumn(message);
        const QString name = column.isEmpty() ? QString() : caption(column);
        if (!name.isEmpty()) {
            return {QStringLiteral("O campo '%1' não foi preenchido ou tem um valor não permitido: corrija-o e grave "
                                   "novamente.")
                        .arg(name),
                    message};
        }
    }
    return {QString::fromUtf8(sentenceFor(gdsCode)), message};
}

ErrorText describeError(const Error& e)
{
    if (e.isDatabaseError() && e.isDatabaseInUse()) return {QString::fromUtf8(kInUseSentence), e.message()};
    return describeError(e.message(), e.isDatabaseError(), e.gdsCode());
}

}  // namespace vitaro::firebird
