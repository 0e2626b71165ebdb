#include "EditMask.h"

namespace vitaro::ui {

namespace {

// Characters Qt reads as mask characters; a literal one is escaped.
bool qtSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    return special.contains(c);
}

}  // namespace

EditMask::EditMask(const QString& mask) : m_source(mask)
{
    // The mask proper ends at the first ';' that is not escaped.
    int end = 0;
    for (; end < mask.size(); ++end) {
        if (mask[end] == QLatin1Char('\\')) {
            ++end;
            continue;
        }
        if (mask[end] == QLatin1Char(';')) break;
    }
    const QString body = mask.left(end);
    const QStringList rest = end < mask.size() ? mask.mid(end + 1).split(QLatin1Char(';')) : QStringList();
    if (!rest.isEmpty() && !rest[0].isEmpty()) m_storeLiterals = rest[0] != QLatin1String("0");
    if (rest.size() > 1 && !rest[1].isEmpty()) m_blank = rest[1][0];

    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        Slot s;
        auto literal = [&](QChar l) {
            s.editable = false;
            s.literal = l;
            m_slots.push_back(s);
            if (qtSpecial(l)) qt += QLatin1Char('\\');
            qt += l;
        };
        auto editable = [&](char kind, bool required, QChar qtChar) {
            s.editable = true;
            s.kind = kind;
            s.required = required;
            m_slots.push_back(s);
            qt += qtChar;
        };
        switch (c.unicode()) {
        case '!': m_leadingBlanks = true; break;
        case '>':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) break;  // "><" is nothing special
            qt += QLatin1Char('>');
            break;
        case '<':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < body.size()) literal(body[++i]);
            break;
        case '0': editable('0', true, QLatin1Char('9')); break;
        case '9': editable('0', false, QLatin1Char('0')); break;
        case '#': editable('#', false, QLatin1Char('#')); break;
        case 'L': editable('L', true, QLatin1Char('A')); break;
        case 'l': editable('L', false, QLatin1Char('a')); break;
        case 'A': editable('A', true, QLatin1Char('N')); break;
        case 'a': editable('A', false, QLatin1Char('n')); break;
        case 'C': editable('C', true, QLatin1Char('X')); break;
        case 'c': editable('C', false, QLatin1Char('x')); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    if (!m_slots.isEmpty()) m_qt = qt + QLatin1Char(';') + m_blank;
}

int EditMask::editableCount() const
{
    int n = 0;
    for (const Slot& s : m_slots) n += s.editable ? 1 : 0;
    return n;
}

QString EditMask::emptyText() const
{
    QString out;
    for (const Slot& s : m_slots) out += s.editable ? m_blank : s.literal;
    return out;
}

QVariant EditMask::textToValue(const QString& fullText) const
{
    if (m_slots.isEmpty()) return fullText;
    auto filledAt = [&](int i, QChar* ch) {
        const QChar c = i < fullText.size() ? fullText[i] : m_blank;
        *ch = c;
        return c != m_blank && c != QLatin1Char(' ');
    };
    bool any = false;
    QString out;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        QChar c;
        if (s.editable) {
            const bool filled = filledAt(i, &c);
            any = any || filled;
            if (filled) out += c;
            else if (m_storeLiterals) out += QLatin1Char(' ');
        } else if (m_storeLiterals) {
            out += s.literal;
        }
    }
    if (!any) return QVariant();
    if (m_storeLiterals) {
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    }
    return out;
}

QString EditMask::valueToText(const QVariant& value) const
{
    if (m_slots.isEmpty()) return value.isNull() ? QString() : value.toString();
    const QString s = value.isNull() ? QString() : value.toString();
    if (s.isEmpty()) return emptyText();

    // Text stored with its literals: every literal in its place.
    bool aligned = s.size() <= m_slots.size();
    for (int i = 0; aligned && i < m_slots.size() && i < s.size(); ++i) {
        if (!m_slots[i].editable && s[i] != m_slots[i].literal) aligned = false;
    }
    if (aligned && (m_storeLiterals || editableCount() == m_slots.size())) {
        QString out;
        for (int i = 0; i < m_slots.size(); ++i) {
            const Slot& sl = m_slots[i];
            if (!sl.editable) {
                out += sl.literal;
                continue;
            }
            const QChar c = i < s.size() ? s[i] : QLatin1Char(' ');
            out += c == QLatin1Char(' ') ? m_blank : c;
        }
        return out;
    }

    // Typed characters only: the unfilled places are optional ones, the
    // leading ones with "!", else the trailing ones.
    QString chars;
    for (const QChar c : s) {
        if (c != QLatin1Char(' ')) chars += c;
    }
    const int editable = editableCount();
    int deficit = std::max(0, editable - int(chars.size()));
    QVector<bool> skip(m_slots.size(), false);
    if (deficit > 0) {
        if (m_leadingBlanks) {
            for (int i = 0; i < m_slots.size() && deficit > 0; ++i) {
                if (m_slots[i].editable && !m_slots[i].required) {
                    skip[i] = true;
                    --deficit;
                }
            }
        } else {
            for (int i = int(m_slots.size()) - 1; i >= 0 && deficit > 0; --i) {
                if (m_slots[i].editable && !m_slots[i].required) {
                    skip[i] = true;
                    --deficit;
                }
            }
        }
    }
    QString out;
    int next = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& sl = m_slots[i];
        if (!sl.editable) out += sl.literal;
        else if (skip[i] || next >= chars.size()) out += m_blank;
        else out += chars[next++];
    }
    return out;
}

bool EditMask::isComplete(const QString& fullText) const
{
    if (m_slots.isEmpty()) return true;
    if (fullText.size() < m_slots.size()) return false;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].editable) continue;
        const QChar c = fullText[i];
        if (c == m_blank || c == QLatin1Char(' ')) return false;
    }
    return true;
}

QString toQtInputMask(const QString& mask) { return EditMask(mask).qtInputMask(); }
QVariant maskedTextToValue(const QString& mask, const QString& fullText) { return EditMask(mask).textToValue(fullText); }
QString valueToMaskedText(const QString& mask, const QVariant& value) { return EditMask(mask).valueToText(value); }
bool isMaskComplete(const QString& mask, const QString& fullText) { return EditMask(mask).isComplete(fullText); }

}  // namespace vitaro::ui
