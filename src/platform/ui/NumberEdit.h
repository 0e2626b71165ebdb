#pragma once
// Unbound number edit, typed the Brazilian way (decimal comma, "." between
// groups of three digits, "-" or brackets for negatives). It holds a fixed-
// point value, four decimals unless setScale says otherwise, rounded half
// away from zero. Without the focus it shows the value in its display format
// ("0.00;(0.00)": -1,5 shows "(1,50)") or as money ("R$ 1.234,56"); with the
// focus, the plain value ("-1,5") to type over. The typed text becomes the
// value when the focus leaves; text that is no number then shows the
// conversion error and keeps the focus. value() read while typing converts
// the typed text and throws the same error (the reading handler stops).
// Empty text is 0.

#include "platform/system/Decimal.h"

#include <QLineEdit>

namespace vitaro::ui {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);
    explicit NumberEdit(const QString& displayFormat, QWidget* parent = nullptr);
    // "0.00", "0.000;(0.000)", "#,##0.00" ...; "" shows the shortest text.
    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return m_format; }
    // Shown as money (two decimals, symbol) in place of the display format.
    void setCurrency(bool on);
    // Decimals kept (default 4); the value is rounded to them.
    void setScale(int decimals);
    int scale() const { return m_value.scale; }

    // The value (the typed text while it is being typed). Throws
    // dataset::DataSetError when that text is no number.
    system::Decimal value() const;
    double valueAsFloat() const { return value().toDouble(); }
    // The value as the user types it ("-50", "1234,5"), whatever the display
    // format shows without the focus ("(50,000)"): the text for messages
    // about it and for dataset::requiredQuantity and its kin.
    QString typedText() const;
    void setValue(const system::Decimal& v);
    void setValue(double v);
    // Converts the typed text now (as the focus leaving does): false after
    // the error box, the focus kept.
    bool commit();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh(bool editing);
    system::Decimal convert(const QString& text) const;
    system::Decimal m_value{0, 4};
    QString m_format;
    bool m_currency = false;
    bool m_typed = false;   // the text was typed since it was last shown
    bool m_showing = false;
};

}  // namespace vitaro::ui
