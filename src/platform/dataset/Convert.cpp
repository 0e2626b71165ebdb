/*
 * Converts typed text by building a throwaway Field of the wanted type and calling its convert, so
 * a box and a field apply the same rules. The textTo functions return nullopt for blank text; the
 * required functions turn nullopt into a DataSetError that quotes the text. Money parsing first
 * removes "R$" and pt-BR thousands dots. preenchida rejects masked boxes that are only partly
 * filled before a date or time is converted.
 */
#include "platform/dataset/Convert.h"

#include "platform/dataset/Field.h"

namespace vitaro::dataset {

namespace {

// The conversion a field of the type applies on assignment, the one rule.
QVariant converted(FieldType type, const QString& text, int scale = 0)
{
    // The field has no dataset (nullptr) and index 0; only its type and scale matter to convert.
    FieldDef def(QStringLiteral("VALOR"), type);
    def.scale = scale;
    const Field field(nullptr, 0, def);
    return field.convert(text);
}

// A box's text without the unfilled places of its mask.
QString typed(const QString& text)
{
    // Mask blanks and spaces are removed before the text is converted.
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('_'));
    return s;
}

}  // namespace

std::optional<QDate> textToDate(const QString& text)
{
    const QVariant v = converted(FieldType::Date, typed(text));
    // convert may also throw on text that is no date; typedDate catches that, while the other
    // callers let it propagate.
    if (v.isNull() || !v.toDate().isValid()) return std::nullopt;
    return v.toDate();
}

std::optional<QTime> textToTime(const QString& text)
{
    const QVariant v = converted(FieldType::Time, typed(text));
    if (v.isNull() || !v.toTime().isValid()) return std::nullopt;
    return v.toTime();
}

std::optional<int> textToInteger(const QString& text)
{
    // Blank text is no value, so it returns before conversion.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const QVariant v = converted(FieldType::Integer, text.trimmed());
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

std::optional<system::Decimal> textToMoney(const QString& text)
{
    QString s = text.trimmed();
    // For example, "R$ 10,00" becomes "10,00".
    if (s.startsWith(QLatin1String("R$"))) s = s.mid(2).trimmed();
    if (s.isEmpty()) return std::nullopt;
    // pt-BR: dots group thousands when a comma marks the decimals.
    if (s.contains(QLatin1Char(','))) {
        const QString inteira = s.left(s.indexOf(QLatin1Char(',')));
        bool grouped = inteira.contains(QLatin1Char('.'));
        if (grouped) {
            const QStringList groups = inteira.split(QLatin1Char('.'));
            // Every group after the first must have three digits. "1.234,56" passes and becomes
            // "1234,56"; "1.23,4" has the group "23" and throws.
            for (int i = 1; i < groups.size(); ++i) grouped = grouped && groups[i].size() == 3;
            if (!grouped) throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
            s.remove(0, inteira.size()).prepend(QString(inteira).remove(QLatin1Char('.')));
        }
    }
    system::Decimal d;
    if (!system::Decimal::parse(s, 4, &d)) throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return d;
}

namespace {

// Every place of a masked box is filled from the first filled one on (an
// optional leading place may stay blank); blanks are '_', spaces are not
// places.
bool preenchida(const QString& text)
{
    // Example: "12/03/202_" has its first filled place at 0 and a '_' after it, so it gives false.
    // "__/__/____" is all blanks, so i reaches the end and it also gives false.
    const QString t = QString(text).remove(QLatin1Char(' '));
    int i = 0;
    while (i < t.size() && t[i] == QLatin1Char('_')) ++i;
    if (i == t.size()) return false;
    return t.indexOf(QLatin1Char('_'), i) < 0;
}

}  // namespace

QDate requiredDate(const QString& text)
{
    // A partly filled box ("12/03/202_") is no date either.
    if (const std::optional<QDate> d = preenchida(text) ? textToDate(text) : std::nullopt) return *d;
    throw DataSetError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

Period requiredPeriod(const QString& from, const QString& to)
{
    const Period p{requiredDate(from), requiredDate(to)};
    // An end on the same day as the start is accepted.
    if (p.to < p.from) {
        const QString f = QStringLiteral("dd/MM/yyyy");
        throw DataSetError(QStringLiteral("O período termina antes de começar: %1 até %2.")
                               .arg(p.from.toString(f), p.to.toString(f)));
    }
    return p;
}

Period requiredPeriod(const QString& from, const QString& to, const QString& endBeforeStart)
{
    const Period p{requiredDate(from), requiredDate(to)};
    if (p.to < p.from) throw DataSetError(endBeforeStart);
    return p;
}

int requiredInteger(const QString& text)
{
    if (const std::optional<int> i = textToInteger(text)) return *i;
    throw DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

system::Decimal requiredMoney(const QString& text)
{
    if (const std::optional<system::Decimal> d = textToMoney(text)) return *d;
    throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
}

system::Decimal requiredQuantity(const QString& text)
{
    // 999999999999999 thousandths is 999999999999,999, the largest NUMERIC(15,3).
    constexpr qint64 kMaior = 999999999999999;  // thousandths
    // Money has four decimals; rescaling to three gives the stock scale that the checks and
    // callers compare in.
    const system::Decimal q = requiredMoney(text).rescaled(3);
    // A negative quantity is named as it was typed.
    if (q.units < 0)
        throw DataSetError(QStringLiteral("A quantidade %1 não é válida: deve ser maior que zero.").arg(text.trimmed()));
    if (q.units == 0) throw DataSetError(QStringLiteral("A quantidade deve ser maior que zero."));
    if (q.units > kMaior)
        throw DataSetError(QStringLiteral("A quantidade %1 passa do maior valor aceito (999999999999,999).").arg(text.trimmed()));
    return q;
}

std::optional<QDate> typedDate(const QString& text)
{
    try {
        return textToDate(text);
    } catch (const DataSetError&) {
        return std::nullopt;
    }
}

QString diadasemana(int weekday)
{
    static const char* const kNomes[] = {"Domingo",      "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                                         "Quinta-Feira", "Sexta-Feira",   "Sábado"};
    // Numbers outside 1..7 give an empty string.
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf8(kNomes[weekday - 1]) : QString();
}

QString diadasemana(const QDate& date)
{
    // Qt counts from Monday (1) to Sunday (7).
    return date.isValid() ? diadasemana(date.dayOfWeek() % 7 + 1) : QString();
}

QTime requiredTime(const QString& text)
{
    // A blank or partly filled box never reaches the conversion, so it always throws.
    const std::optional<QTime> t = preenchida(text) ? textToTime(text) : std::nullopt;
    if (!t) throw DataSetError(QStringLiteral("'%1' não é uma hora válida").arg(text));
    return *t;
}

}  // namespace vitaro::dataset
