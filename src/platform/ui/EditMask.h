#pragma once
// Edit masks as the system writes them ("!99/99/0000;1;_", "00000\-999;0;_")
// translated to Qt input masks, and the conversion between the text of a
// masked box and the value stored in the field.
//
// Mask syntax: 0 required digit, 9 optional digit, # optional digit or sign,
// L/l letter (required/optional), A/a letter or digit, C/c any character,
// > upper case, < lower case, <> no case change, \x the literal x, "_" a
// blank literal, a leading ! is ignored (it only aligns optional places).
// After the first ";" the flag 1 stores the literals with the text and 0
// stores the typed characters only; after the second ";" the blank character
// (default "_").

#include <QString>
#include <QVariant>
#include <QVector>

namespace vitaro::ui {

class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    bool isEmpty() const { return m_slots.isEmpty(); }
    const QString& source() const { return m_source; }
    // The Qt input mask, blank character included ("00/00/9999;_").
    QString qtInputMask() const { return m_qt; }
    bool storesLiterals() const { return m_storeLiterals; }
    QChar blank() const { return m_blank; }
    int length() const { return int(m_slots.size()); }     // characters shown
    int editableCount() const;                             // places the user types

    // The box's full text (literals, and the blank character in every
    // unfilled place; QLineEdit::displayText()) to the value to store:
    // NULL when every place is blank; with ";1" the literals stay and an
    // unfilled place is a space (trailing spaces dropped); with ";0" only the
    // typed characters. With "!", a group that starts with optional places
    // and ends with required ones ("90000") takes fewer characters at its
    // end: typed left to right they move there, and its blank leading places
    // are not stored ("(11)3333-4444" and "(11)99999-8888" under
    // "!\(99\)90000-0000;1;_").
    QVariant textToValue(const QString& fullText) const;
    // A stored value to the box's full text (the inverse of textToValue).
    QString valueToText(const QVariant& value) const;
    // What a box shows while it is not being edited: valueToText without
    // the blank leading place of a group that is filled further on, so an
    // eight-digit telephone reads "(35)3471-1234", not "(35)_3471-1234".
    // Equal to valueToText for every other mask and value.
    QString compactText(const QVariant& value) const;
    // A text shown so (or any text with the mask's literals) to the value
    // the mask stores.
    QVariant compactToValue(const QString& text) const;
    // Every editable place filled, optional ones included.
    bool isComplete(const QString& fullText) const;
    // The full text of an empty box: literals and blanks.
    QString emptyText() const;

private:
    struct Slot {
        bool editable = false;
        bool required = false;
        QChar literal;      // literals
        char kind = '0';    // editable: '0' digit, '#' digit/sign, 'L' letter, 'A' alnum, 'C' any
    };
    QString m_source;
    QString m_qt;
    bool m_storeLiterals = true;
    bool m_leadingBlanks = false;  // "!" given
    QChar m_blank = QLatin1Char('_');
    QVector<Slot> m_slots;

    // Runs of consecutive optional places (slot indexes).
    QVector<QVector<int>> optionalGroups() const;
    // With "!", an optional place followed in its group by a required one
    // (the first place of "90000").
    bool isFlexibleLead(int i) const;
    bool hasFlexibleRun() const;
    // Marks whole optional groups, deficit places together, to be left blank;
    // false when no choice of groups adds up to deficit.
    bool wholeGroupsBlank(int deficit, QVector<bool>* skip) const;
    // The typed characters laid into the places, the places they cannot fill
    // left blank (see valueToText).
    QString layOut(const QString& chars) const;
    // A text with literals whose groups may be shorter than their places, to
    // the box's text; "" when its literals are not the mask's.
    QString fitGroups(const QString& s) const;
};

// Qt input mask of a mask in the system's syntax ("" for "").
QString toQtInputMask(const QString& mask);
// Shorthands over EditMask for one-off use.
QVariant maskedTextToValue(const QString& mask, const QString& fullText);
QString valueToMaskedText(const QString& mask, const QVariant& value);
bool isMaskComplete(const QString& mask, const QString& fullText);

}  // namespace vitaro::ui
