/*
 * Parses a mask in the system's syntax once into a row of slots (literal or editable, required or
 * optional) plus a Qt input mask, and converts between a box's full text and the stored value over
 * those slots. textToValue and valueToText are inverses. layOut places loose typed characters,
 * choosing which optional places stay blank through wholeGroupsBlank and optionalGroups, and
 * fitGroups realigns text with literals whose groups are short. With "!", isFlexibleLead marks the
 * leading optional place of a run that ends in required places; textToValue and compactText leave
 * that place out when the rest of its run is filled. The free functions at the end parse the mask
 * anew on every call.
 */
#include "platform/ui/EditMask.h"

namespace vitaro::ui {

namespace {

// Characters Qt reads as mask characters; a literal one is escaped.
bool qtSpecial(QChar c)
{
    // A literal in this set gets a backslash in the Qt mask, so Qt shows it instead of reading it
    // as a place or a switch.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    return special.contains(c);
}

}  // namespace

EditMask::EditMask(const QString& mask) : m_source(mask)
{
    // The mask proper ends at the first ';' that is not escaped.
    int end = 0;
    for (; end < mask.size(); ++end) {
        // A backslash hides the next character from the ';' test, so "00\;00" keeps its escaped
        // semicolon in the body.
        if (mask[end] == QLatin1Char('\\')) {
            ++end;
            continue;
        }
        if (mask[end] == QLatin1Char(';')) break;
    }
    const QString body = mask.left(end);
    const QStringList rest = end < mask.size() ? mask.mid(end + 1).split(QLatin1Char(';')) : QStringList();
    // An empty flag keeps the default of storing literals, and any flag other than "0" also stores
    // them.
    if (!rest.isEmpty() && !rest[0].isEmpty()) m_storeLiterals = rest[0] != QLatin1String("0");
    // Only the first character of the third part becomes the blank; an empty part keeps "_".
    if (rest.size() > 1 && !rest[1].isEmpty()) m_blank = rest[1][0];

    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // One Slot is added per mask character that yields a place; '!', '>' and '<' add no slot.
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
        // '!' is recorded wherever it stands in the body and adds nothing to the Qt mask.
        case '!': m_leadingBlanks = true; break;
        case '>':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) break;  // "><" is nothing special
            qt += QLatin1Char('>');
            break;
        case '<':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
                // "<>" becomes Qt's '!', which turns case conversion off, and the '>' is consumed
                // with it.
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        case '\\':
            // A backslash at the very end of the body is dropped.
            if (i + 1 < body.size()) literal(body[++i]);
            break;
        // The digit letters are swapped for Qt, whose '9' is a required digit and '0' an optional
        // one, so "!99/99/0000;1;_" becomes "00/00/9999;_".
        case '0': editable('0', true, QLatin1Char('9')); break;
        case '9': editable('0', false, QLatin1Char('0')); break;
        case '#': editable('#', false, QLatin1Char('#')); break;
        // Letters, alphanumerics and any-character places keep their required/optional split
        // through Qt's upper/lower pairs: 'L' to 'A', 'A' to 'N', 'C' to 'X', and the lower-case
        // letters to Qt's lower-case ones.
        case 'L': editable('L', true, QLatin1Char('A')); break;
        case 'l': editable('L', false, QLatin1Char('a')); break;
        case 'A': editable('A', true, QLatin1Char('N')); break;
        case 'a': editable('A', false, QLatin1Char('n')); break;
        case 'C': editable('C', true, QLatin1Char('X')); break;
        case 'c': editable('C', false, QLatin1Char('x')); break;
        // '_' becomes a literal space, not an editable place.
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    // A mask with no slots leaves qtInputMask empty; otherwise the blank character follows Qt's
    // ';'.
    if (!m_slots.isEmpty()) m_qt = qt + QLatin1Char(';') + m_blank;
}

int EditMask::editableCount() const
{
    int n = 0;
    for (const Slot& s : m_slots) n += s.editable ? 1 : 0;
    return n;
}

// A literal or a required place ends a run, so "(99)90000-0000" gives groups {1,2} and {4}; slot
// indexes count literals too.
QVector<QVector<int>> EditMask::optionalGroups() const
{
    QVector<QVector<int>> groups;
    bool open = false;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        if (s.editable && !s.required) {
            if (!open) groups.push_back({});
            groups.back().push_back(i);
            open = true;
        } else {
            open = false;
        }
    }
    return groups;
}

bool EditMask::isFlexibleLead(int i) const
{
    // The scan stops at the first literal, so the "99" inside the parentheses of "(99)90000" has
    // no required place after it in its run and is not a flexible lead, while the "9" before
    // "0000" is.
    if (!m_leadingBlanks || !m_slots[i].editable || m_slots[i].required) return false;
    for (int j = i + 1; j < m_slots.size() && m_slots[j].editable; ++j) {
        if (m_slots[j].required) return true;
    }
    return false;
}

bool EditMask::hasFlexibleRun() const
{
    for (int i = 0; i < m_slots.size(); ++i) {
        if (isFlexibleLead(i)) return true;
    }
    return false;
}

bool EditMask::wholeGroupsBlank(int deficit, QVector<bool>* skip) const
{
    const QVector<QVector<int>> groups = optionalGroups();
    // The cap of 16 groups keeps the subset scan at most 65535 sets; beyond it, or with nothing to
    // leave blank, the result is false.
    if (deficit <= 0 || groups.isEmpty() || groups.size() > 16) return false;
    const int n = int(groups.size());
    int best = -1;
    // Preferred: with "!" the set holding the earliest group where two sets
    // differ, else the set holding the latest one.
    auto better = [&](int a, int b) {
        for (int k = 0; k < n; ++k) {
            const int g = m_leadingBlanks ? k : n - 1 - k;
            const bool ina = (a >> g) & 1, inb = (b >> g) & 1;
            if (ina != inb) return ina;
        }
        return false;
    };
    // Each bit of set picks one group, and only sets whose places add up exactly to deficit
    // qualify: with groups {1,2} and {4}, deficit 1 picks only the "9" before "0000", deficit 2
    // only "99", deficit 3 both.
    for (int set = 1; set < (1 << n); ++set) {
        int size = 0;
        for (int g = 0; g < n; ++g) {
            if ((set >> g) & 1) size += int(groups[g].size());
        }
        if (size == deficit && (best < 0 || better(set, best))) best = set;
    }
    if (best < 0) return false;
    // skip is resized to one entry per slot here, so a caller may pass an empty vector.
    skip->fill(false, m_slots.size());
    for (int g = 0; g < n; ++g) {
        if ((best >> g) & 1) {
            for (int i : groups[g]) (*skip)[i] = true;
        }
    }
    return true;
}

QString EditMask::layOut(const QString& chars) const
{
    const int editable = editableCount();
    // More characters than places give no deficit; the surplus is dropped by the loop below.
    int deficit = std::max(0, editable - int(chars.size()));
    QVector<bool> skip(m_slots.size(), false);
    // When no set of whole groups fits, single optional places are blanked one by one from the
    // left with "!", else from the right; if characters still run short, the later places stay
    // blank because the characters run out.
    if (deficit > 0 && !wholeGroupsBlank(deficit, &skip)) {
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
    // Example: "1133334444" under "!\(99\)90000-0000" is one short of the 11 places, group {4} is
    // skipped, and the result is "(11)_3333-4444".
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& sl = m_slots[i];
        if (!sl.editable) out += sl.literal;
        else if (skip[i] || next >= chars.size()) out += m_blank;
        else out += chars[next++];
    }
    return out;
}

QString EditMask::fitGroups(const QString& s) const
{
    QString out;
    int p = 0;
    int i = 0;
    while (i < m_slots.size()) {
        if (!m_slots[i].editable) {
            // Once the input ends, literals are still written and later groups come out blank, so
            // a value cut short still yields the mask's full length.
            if (p < s.size()) {
                if (s[p] != m_slots[i].literal) return {};
                ++p;
            }
            out += m_slots[i].literal;
            ++i;
            continue;
        }
        int end = i;
        while (end < m_slots.size() && m_slots[end].editable) ++end;
        const int places = end - i;
        // The group's characters run to the literal that follows it.
        QString chunk;
        while (p < s.size() && (end >= m_slots.size() || s[p] != m_slots[end].literal)) chunk += s[p++];
        if (chunk.size() > places) return {};
        const int blanks = places - int(chunk.size());
        // The places left blank: leading ones with "!", else trailing; optional only.
        const int first = m_leadingBlanks ? i : end - blanks;
        for (int k = first; k < first + blanks; ++k) {
            // A required place may fall among the blanks only once the input is exhausted, so a
            // final group cut short is accepted but a short group in the middle fails;
            // "(11)3333-4444" gets one blank on the optional lead of the five-place run, giving
            // "(11)_3333-4444".
            if (m_slots[k].required && p < s.size()) return {};
        }
        int next = 0;
        for (int k = i; k < end; ++k) {
            if (k >= first && k < first + blanks) {
                out += m_blank;
            } else {
                const QChar c = chunk[next++];
                // A space inside a chunk is shown as the blank character.
                out += c == QLatin1Char(' ') ? m_blank : c;
            }
        }
        i = end;
    }
    // Characters left after the last slot mean the text does not fit, and "" lets the caller take
    // another route.
    if (p < s.size()) return {};
    return out;
}

QString EditMask::emptyText() const
{
    QString out;
    for (const Slot& s : m_slots) out += s.editable ? m_blank : s.literal;
    return out;
}

QVariant EditMask::textToValue(const QString& boxText) const
{
    if (m_slots.isEmpty()) return boxText;
    // Positions past the end of the text count as blank, as does a space, so a short or
    // space-padded box text reads like the full one.
    auto blankAt = [&](const QString& t, int i) {
        const QChar c = i < t.size() ? t[i] : m_blank;
        return c == m_blank || c == QLatin1Char(' ');
    };
    QString fullText = boxText;
    // The box fills its places left to right; with "!" fewer characters than
    // places belong at the end of a group that starts with optional places
    // ("(11)3333-4444" typed into "(99)90000-0000"). When a required place is
    // still blank and leaving whole optional groups blank places every
    // character, they move there.
    if (hasFlexibleRun()) {
        // Typing "1133334444" fills the box as "(11)33334-444_": the last required place is blank,
        // 10 characters cover the 8 required places, and group {4} absorbs the one missing place,
        // so layOut gives "(11)_3333-4444".
        QString chars;
        int required = 0;
        bool requiredBlank = false;
        for (int i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].editable) continue;
            if (m_slots[i].required) ++required;
            if (blankAt(boxText, i)) requiredBlank = requiredBlank || m_slots[i].required;
            else chars += boxText[i];
        }
        QVector<bool> skip;
        if (requiredBlank && chars.size() >= required && wholeGroupsBlank(editableCount() - int(chars.size()), &skip)) {
            fullText = layOut(chars);
        }
    }
    bool any = false;
    QString out;
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        if (s.editable) {
            const bool filled = !blankAt(fullText, i);
            any = any || filled;
            if (filled) {
                out += fullText[i];
            } else if (m_storeLiterals) {
                // A blank leading place of a group that is filled further on
                // is left out: "(11)_3333-4444" is stored as "(11)3333-4444".
                bool laterFilled = false;
                // The inner scan runs only when place i is a flexible lead; for any other blank
                // place laterFilled stays false and a space is stored.
                for (int j = i + 1; isFlexibleLead(i) && j < m_slots.size() && m_slots[j].editable; ++j) {
                    laterFilled = laterFilled || !blankAt(fullText, j);
                }
                if (!laterFilled) out += QLatin1Char(' ');
            }
        } else if (m_storeLiterals) {
            out += s.literal;
        }
    }
    // A box with every place blank stores NULL, not a string of literals.
    if (!any) return QVariant();
    // Under "00000\-999;1;_", "12345-___" is stored as "12345-" because trailing spaces are
    // chopped; without literals, blank places are simply left out.
    if (m_storeLiterals) {
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    }
    return out;
}

QString EditMask::valueToText(const QVariant& value) const
{
    // Without slots the value's text passes through unchanged.
    if (m_slots.isEmpty()) return value.isNull() ? QString() : value.toString();
    const QString s = value.isNull() ? QString() : value.toString();
    if (s.isEmpty()) return emptyText();

    // Text stored with its literals: every literal in its place.
    bool aligned = s.size() <= m_slots.size();
    for (int i = 0; aligned && i < m_slots.size() && i < s.size(); ++i) {
        if (!m_slots[i].editable && s[i] != m_slots[i].literal) aligned = false;
    }
    // The positional copy serves ";1" masks, and masks with no literals, where position and typed
    // order agree.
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

    // Text stored with its literals, a group shorter than its places (an
    // optional place left out): each group fills its places from the right
    // with "!", else from the left.
    if (m_storeLiterals) {
        // "(11)3333-4444" is one short of the 14 slots, so the mask's '-' meets a '4' and the text
        // is not aligned; fitGroups gives "(11)_3333-4444".
        const QString fitted = fitGroups(s);
        if (!fitted.isEmpty()) return fitted;
    }

    // Typed characters only: the unfilled places are optional ones, whole
    // optional groups where they fit, else the leading ones with "!", else
    // the trailing ones.
    QString chars;
    // Spaces are dropped before layOut, so the ";0" value "12345678" under "00000\-999;0;_" shows
    // as "12345-678".
    for (const QChar c : s) {
        if (c != QLatin1Char(' ')) chars += c;
    }
    return layOut(chars);
}

QString EditMask::compactText(const QVariant& value) const
{
    const QString full = valueToText(value);
    // Only masks with a flexible run and a full-length text are shortened; any other text is
    // returned as valueToText gave it.
    if (!hasFlexibleRun() || full.size() != m_slots.size()) return full;
    auto blank = [&](int i) { return full[i] == m_blank || full[i] == QLatin1Char(' '); };
    QString out;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (isFlexibleLead(i) && blank(i)) {
            bool laterFilled = false;
            for (int j = i + 1; j < m_slots.size() && m_slots[j].editable; ++j) laterFilled = laterFilled || !blank(j);
            if (laterFilled) continue;
        }
        out += full[i];
    }
    return out;
}

QVariant EditMask::compactToValue(const QString& text) const
{
    if (m_slots.isEmpty()) return text;
    // A text of full length is already a box text.
    if (text.size() == m_slots.size()) return textToValue(text);
    // The shown text has a group shorter than its places: back into the
    // box's places first (blanks shown as the blank character).
    QString literal = text;
    // Blank characters become spaces first, so fitGroups takes them as typed spaces and turns them
    // back into blanks in its output.
    literal.replace(m_blank, QLatin1Char(' '));
    const QString fitted = fitGroups(literal);
    // When the groups do not fit, the text goes to textToValue unchanged, which reads its places
    // by position.
    return textToValue(fitted.isEmpty() ? text : fitted);
}

bool EditMask::isComplete(const QString& fullText) const
{
    if (m_slots.isEmpty()) return true;
    // A shorter text is incomplete even if every place it has is filled; literals are not
    // compared.
    if (fullText.size() < m_slots.size()) return false;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].editable) continue;
        const QChar c = fullText[i];
        if (c == m_blank || c == QLatin1Char(' ')) return false;
    }
    return true;
}

// Each shorthand parses the mask afresh on every call.
QString toQtInputMask(const QString& mask) { return EditMask(mask).qtInputMask(); }
QVariant maskedTextToValue(const QString& mask, const QString& fullText) { return EditMask(mask).textToValue(fullText); }
QString valueToMaskedText(const QString& mask, const QVariant& value) { return EditMask(mask).valueToText(value); }
bool isMaskComplete(const QString& mask, const QString& fullText) { return EditMask(mask).isComplete(fullText); }

}  // namespace vitaro::ui
