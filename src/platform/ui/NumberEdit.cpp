/*
 * Keeps a fixed-point value in m_value and shows it formatted without the focus, plain with it.
 * The textChanged handler sets m_typed unless refresh is writing the text (m_showing), so m_typed
 * means the user typed since the last refresh. value(), typedText() and commit() read the text
 * only while m_typed is set, and commit stores it or reports the error. The setters redraw only
 * when nothing was typed, so typing is never overwritten.
 */
#include "platform/ui/NumberEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Field.h"
#include "platform/ui/FieldLink.h"
#include "platform/dataset/Format.h"

#include <QFocusEvent>
#include <QValidator>

namespace vitaro::ui {

namespace {

// Lets through what can become a number: digits, one comma, dots, a sign or
// brackets. Whether it is one is decided when the text is converted.
class NumberTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Text with two commas can never become a number, so it is refused outright, like any
        // character outside the allowed set.
        if (input.count(QLatin1Char(',')) > 1) return Invalid;
        for (QChar c : input) {
            if (!c.isDigit() && !QStringLiteral(".,-() ").contains(c)) return Invalid;
        }
        system::Decimal d;
        // Blank text is acceptable because convert makes it 0. Text the parser does not take yet,
        // checked at four decimals, stays Intermediate so typing can go on.
        return input.trimmed().isEmpty() || dataset::parseNumber(input, 4, &d) ? Acceptable : Intermediate;
    }
};

}  // namespace

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NumberTextValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // m_showing is true only inside refresh, so text the widget writes itself never counts as
        // typed.
        if (!m_showing) m_typed = true;
    });
    guardWheel(this);
    // Shows the initial 0 in the display format.
    refresh(false);
}

NumberEdit::NumberEdit(const QString& displayFormat, QWidget* parent) : NumberEdit(parent)
{
    setDisplayFormat(displayFormat);
}

void NumberEdit::setDisplayFormat(const QString& format)
{
    m_format = format;
    if (!m_typed) refresh(hasFocus());
}

void NumberEdit::setCurrency(bool on)
{
    m_currency = on;
    if (!m_typed) refresh(hasFocus());
}

void NumberEdit::setScale(int decimals)
{
    // A negative count is clamped, so setScale(-2) keeps 0 decimals.
    m_value = m_value.rescaled(std::max(0, decimals));
    if (!m_typed) refresh(hasFocus());
}

system::Decimal NumberEdit::convert(const QString& text) const
{
    // Blank text is zero at the widget's scale, never an error.
    if (text.trimmed().isEmpty()) return {0, m_value.scale};
    system::Decimal d;
    if (!dataset::parseNumber(text, m_value.scale, &d)) {
        throw dataset::DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(text.trimmed()));
    }
    return d;
}

system::Decimal NumberEdit::value() const { return m_typed ? convert(text()) : m_value; }

QString NumberEdit::typedText() const { return m_typed ? text().trimmed() : dataset::plainNumber(m_value); }

void NumberEdit::setValue(const system::Decimal& v)
{
    // The scale stays the widget's: with scale 2, a value with four decimals is rounded to two.
    m_value = v.rescaled(m_value.scale);
    m_typed = false;
    refresh(hasFocus());
}

void NumberEdit::setValue(double v) { setValue(dataset::decimalFromDouble(v)); }

void NumberEdit::refresh(bool editing)
{
    QString t;
    if (editing) t = dataset::plainNumber(m_value);
    else if (m_currency) t = dataset::formatCurrency(m_value.rescaled(2));
    else t = dataset::formatNumber(m_value, m_format);
    m_showing = true;
    // The text is left untouched when equal, which avoids a textChanged signal.
    if (text() != t) setText(t);
    m_showing = false;
    m_typed = false;
}

bool NumberEdit::commit()
{
    if (!m_typed) return true;
    try {
        m_value = convert(text());
    } catch (...) {
        // m_value is unchanged and m_typed stays set, so the bad text remains to be corrected.
        showCurrentException();
        keepFocusAfterFailedExit(this);
        return false;
    }
    refresh(hasFocus());
    return true;
}

void NumberEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // After a failed commit the focus comes back with m_typed still set, and the typed text must
    // not be replaced.
    if (!m_typed) {
        refresh(true);
        selectAll();
    }
}

void NumberEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The focus may have been kept by a failed commit, so the formatted text is shown only when it
    // really left.
    if (commit() && !hasFocus()) refresh(false);
}

}  // namespace vitaro::ui
