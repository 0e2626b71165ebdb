/*
 * Parses RTF bytes into a QTextDocument in one forward pass. read turns undo off and hands the
 * bytes to Reader, which scans plain characters, braces and control tokens. Reader keeps each
 * group's formatting in a stack of Group values, saved on '{' and restored on '}'. Text gathers in
 * a run until its character state changes, then goes in with a cached QTextCharFormat; a paragraph
 * mark only notes that a block is due, and the block is inserted when text follows. Font and
 * colour tables are collected into lookups that are used when formats are first made, and any
 * Error leaves the document empty.
 */
#include "platform/rtf/Rtf.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vitaro::rtf {

// The message is kept as a QString for the user and also converted for what(); an offset of -1
// means no particular place.
Error::Error(const QString& message, qint64 offset)
    : std::runtime_error(message.toStdString()), m_message(message), m_offset(offset)
{
}

QChar fromCp1252(unsigned char byte)
{
    // 0x80..0x9F; the five bytes Windows-1252 leaves undefined read as the
    // C1 code point of the same value, as Windows reads them.
    static constexpr char16_t kAltos[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Bytes 0x80..0x9F index the table by byte - 0x80, so 0x80 reads entry 0; every other byte
    // maps to the code point of the same value, e.g. 0xE9 to U+00E9.
    if (byte >= 0x80 && byte < 0xA0) return QChar(kAltos[byte - 0x80]);
    return QChar(char16_t(byte));
}

namespace {

// A control word of more letters than this, or a parameter of more than kMaxDigits digits, makes
// the input damaged.
constexpr int kMaxWordLength = 32;
constexpr int kMaxDigits = 10;
// 24 half-points is 12 pt, the size used when no \fs is given or \fs has no positive parameter.
constexpr int kDefaultHalfPoints = 24;

// The action a control word takes in controlWord; a name found in no table is ignored.
enum class Kw {
    Skip,  // a destination whose content is left out
    FontTable,
    ColorTable,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Paragraph,
    Line,
    Tab,
    ParagraphDefaults,
    Plain,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    Font,
    Color,
    Highlight,
    Red,
    Green,
    Blue,
    Binary,
    Char,  // a special character (the table's `ch`)
};

// ch is set only for Kw::Char and is the character that word inserts.
struct Keyword {
    Kw kw;
    char16_t ch = 0;
};

// Built once, on the first call; the string_view keys point at string literals, so they stay
// valid, and a lookup takes a view into the input without copying it.
const std::unordered_map<std::string_view, Keyword>& keywords()
{
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
        // Each of these words throws away the rest of the group it appears in, closing brace
        // included, through skipGroup.
        for (const char* d :
             {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
              "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
              "atndate", "atnref", "atntime", "atnicn", "atrfstart", "atrfend", "fldinst", "xe", "tc", "txe",
              "rxe", "pn", "pntxta", "pntxtb", "nonshppict", "filetbl", "revtbl", "listtable",
              "listoverridetable", "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
              "xmlnstbl", "mmathPr", "generator", "private", "bkmkstart", "bkmkend", "author", "operator",
              "title", "subject", "keywords", "comment", "doccomm", "company", "creatim", "revtim", "printim",
              "buptim", "template", "userprops", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
              "aftncn", "pgdsctbl", "do", "upr", "ud"})
            t.emplace(d, Keyword{Kw::Skip});
        // Several words share one action: \sect, \page and \row end a paragraph like \par, \cell
        // acts as \tab, and \cb as \highlight.
        const std::pair<const char*, Kw> plain[] = {
            {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"deff", Kw::DefaultFont},
            {"uc", Kw::UnicodeSkip},    {"u", Kw::Unicode},           {"par", Kw::Paragraph},
            {"sect", Kw::Paragraph},    {"page", Kw::Paragraph},      {"row", Kw::Paragraph},
            {"line", Kw::Line},         {"tab", Kw::Tab},             {"cell", Kw::Tab},
            {"pard", Kw::ParagraphDefaults}, {"plain", Kw::Plain},    {"ql", Kw::AlignLeft},
            {"qc", Kw::AlignCenter},    {"qr", Kw::AlignRight},       {"qj", Kw::AlignJustify},
            {"b", Kw::Bold},            {"i", Kw::Italic},            {"ulnone", Kw::UnderlineNone},
            {"strike", Kw::Strike},     {"v", Kw::Hidden},            {"fs", Kw::FontSize},
            {"f", Kw::Font},            {"cf", Kw::Color},            {"highlight", Kw::Highlight},
            {"cb", Kw::Highlight},      {"red", Kw::Red},             {"green", Kw::Green},
            {"blue", Kw::Blue},         {"bin", Kw::Binary}};
        for (const auto& [name, kw] : plain) t.emplace(name, Keyword{kw});
        for (const char* u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
                              "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
                              "ulwave"})
            t.emplace(u, Keyword{Kw::Underline});
        const std::pair<const char*, char16_t> chars[] = {
            {"emdash", 0x2014},   {"endash", 0x2013},   {"bullet", 0x2022},  {"lquote", 0x2018},
            {"rquote", 0x2019},   {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002},  {"qmspace", 0x2005}};
        for (const auto& [name, ch] : chars) t.emplace(name, Keyword{Kw::Char, ch});
        return t;
    }();
    return table;
}

// The character formatting of a group; equal states share one run and one cached QTextCharFormat.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1;  // -1: the document's default font
    int color = 0;  // 0: automatic
    int highlight = 0;
    bool operator==(const CharState&) const = default;
};

// Combines every field that operator== compares, so equal states hash alike, as QHash requires.
size_t qHash(const CharState& s, size_t seed = 0)
{
    return qHashMulti(seed, s.bold, s.italic, s.underline, s.strike, s.hidden, s.halfPoints, s.font, s.color,
                      s.highlight);
}

// Where a group's plain characters go: into the text, into the name of the font being read, or
// nowhere for the colour table.
enum class Dest : unsigned char { Text, FontTable, ColorTable };

struct Group {
    CharState chr;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;
    Dest dest = Dest::Text;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for anything that is not a hex digit, which controlToken treats as damaged input.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    // Holds pointers into bytes, so the array must outlive the Reader; the cursor starts at the
    // beginning of the document, which read has just cleared.
    Reader(const QByteArray& bytes, QTextDocument& document)
        : m_begin(bytes.constData()), m_p(m_begin), m_end(m_begin + bytes.size()), m_cursor(&document)
    {
    }

    // All edits in one block: the document then works out cursors and
    // layout once at the end instead of after every run.
    void run()
    {
        m_cursor.beginEditBlock();
        try {
            parse();
        } catch (...) {
            // The edit block is closed on failure too, so the document is not left inside an open
            // block when the Error reaches read.
            m_cursor.endEditBlock();
            throw;
        }
        m_cursor.endEditBlock();
    }

private:
    void parse()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n')) ++m_p;
        if (m_end - m_p < 5 || std::string_view(m_p, 5) != "{\\rtf")
            throw Error(QStringLiteral("O conteúdo não é um texto RTF: não começa com \"{\\rtf\"."), m_p - m_begin);
        // Stops at the brace that closes the outermost group; any bytes after it are not read.
        while (m_p < m_end && !m_done) {
            const char c = *m_p;
            switch (c) {
            case '{':
                // openGroup runs before the brace is passed, so a depth failure reports the
                // brace's own offset.
                openGroup();
                ++m_p;
                break;
            case '}':
                ++m_p;
                if (closeGroup()) finish();
                break;
            case '\\':
                controlToken();
                break;
            // Raw line breaks carry no meaning in RTF and are dropped; only \par and its kin end a
            // paragraph.
            case '\r':
            case '\n':
                ++m_p;
                break;
            default:
                ++m_p;
                if (m_skip > 0) {
                    --m_skip;
                } else if (c == ';' && m_group.dest != Dest::Text) {
                    endTableEntry();
                } else {
                    appendChar(fromCp1252(static_cast<unsigned char>(c)));
                }
            }
        }
        if (m_done) return;
        // Reached when the bytes end before the outermost group closes; the count names the groups
        // still open.
        throw Error(QStringLiteral("O texto RTF está incompleto: termina com %1 grupo(s) aberto(s).")
                        .arg(m_stack.size()),
                    m_end - m_begin);
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    QTextCursor m_cursor;

    std::vector<Group> m_stack;  // the groups around the current one
    Group m_group;
    bool m_done = false;  // the outermost group is closed
    int m_skip = 0;  // fallback characters of a \uN still to skip
    char16_t m_highSurrogate = 0;

    // Font number to family name, from the font table.
    QHash<int, QString> m_fonts;
    // From \deff, used for text that has no \f of its own.
    int m_defaultFont = -1;
    // Number and name of the font-table entry being read; the number is -1 until an \f gives one.
    int m_fontNumber = -1;
    QString m_fontName;

    std::vector<QColor> m_colors;  // entry 0 (automatic) is an invalid colour
    // Components of the colour entry being read; m_colorGiven tells an entry with any \red, \green
    // or \blue apart from an empty automatic one.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    // One block format per alignment, searched linearly; only four alignments can occur.
    std::vector<std::pair<Qt::Alignment, QTextBlockFormat>> m_blockFormats;
    // Character formats keyed by state, made on first use by flushRun.
    QHash<CharState, QTextCharFormat> m_charFormats;

    QString m_run;  // text of the current run, in m_runState
    CharState m_runState;
    bool m_breakPending = false;  // a paragraph mark whose next paragraph is not yet made

    // Offsets are counted from the first byte of the input.
    [[noreturn]] void fail(const QString& what, const char* at) const { throw Error(what, at - m_begin); }

    void openGroup()
    {
        // With kMaxDepth groups already open, one more brace fails, so the stack never holds more
        // than kMaxDepth entries; m_group itself stays as it is and only a copy is saved.
        if (int(m_stack.size()) >= kMaxDepth)
            fail(QStringLiteral("O texto RTF tem grupos encaixados demais (mais de %1).").arg(kMaxDepth), m_p);
        m_stack.push_back(m_group);
        m_skip = 0;
    }

    // Ends the current group; true when it was the outermost one.
    bool closeGroup()
    {
        // A font entry whose ';' is missing, as in {\f1 Arial}, is still recorded when its group
        // closes.
        if (m_group.dest == Dest::FontTable && m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty()) endTableEntry();
        // Restores the enclosing group's state; when this was the outermost group, the default
        // state saved at the first brace comes back.
        m_group = m_stack.back();
        m_stack.pop_back();
        m_skip = 0;
        return m_stack.empty();
    }

    // Leaves out the rest of the current group, its closing brace included.
    void skipGroup()
    {
        // Counts the braces opened inside the skipped part, starting at 1 for the group itself.
        int depth = 1;
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '\\') {
                if (m_p == m_end) break;
                // Control words are read in full so that \binN data, which may hold braces, is
                // jumped over.
                if (isLetter(*m_p)) {
                    const Word w = readWord();
                    if (w.name == "bin") skipBinary(w);
                } else {
                    // A control symbol such as \{ or \} takes its one character, so escaped braces
                    // are not counted.
                    ++m_p;
                }
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                // The closing brace still goes through closeGroup, so the skipped group's state is
                // undone and an outermost close ends the document.
                if (closeGroup()) finish();
                return;
            }
        }
        fail(QStringLiteral("O texto RTF está incompleto: termina dentro de um grupo."), m_end);
    }

    struct Word {
        std::string_view name;
        bool hasParam = false;
        int param = 0;
    };

    // At the first letter of a control word: its name and number, and the
    // space that ends it.
    Word readWord()
    {
        // start points at the backslash, where errors are reported.
        const char* start = m_p - 1;
        const char* s = m_p;
        while (m_p < m_end && isLetter(*m_p)) {
            ++m_p;
            if (m_p - s > kMaxWordLength)
                fail(QStringLiteral("O texto RTF tem uma palavra de controle longa demais."), start);
        }
        Word w;
        w.name = std::string_view(s, size_t(m_p - s));
        bool negative = false;
        // A '-' is a sign only when a digit follows; \b-x reads as \b, and the '-' is left to be
        // read as text.
        if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
            negative = true;
            ++m_p;
        }
        const char* d = m_p;
        qint64 value = 0;
        while (m_p < m_end && isDigit(*m_p)) {
            // At most kMaxDigits digits are read, so value stays far inside qint64; an eleventh
            // digit fails.
            if (m_p - d >= kMaxDigits) fail(QStringLiteral("O texto RTF tem um número longo demais."), start);
            value = value * 10 + (*m_p - '0');
            ++m_p;
        }
        if (m_p > d) {
            // The magnitude is checked before the sign is applied, so -2147483648 is refused as
            // well.
            if (value > std::numeric_limits<int>::max())
                fail(QStringLiteral("O texto RTF tem um número longo demais."), start);
            w.hasParam = true;
            w.param = int(negative ? -value : value);
        }
        // One space ends the word and belongs to it; any other delimiter is left to be read.
        if (m_p < m_end && *m_p == ' ') ++m_p;
        return w;
    }

    void skipBinary(const Word& w)
    {
        // \bin without a parameter skips nothing; a negative count or one that runs past the end
        // fails.
        if (w.param < 0 || w.param > m_end - m_p)
            fail(QStringLiteral("O texto RTF tem dados binários que passam do fim."), m_p);
        m_p += w.param;
    }

    void controlToken()
    {
        const char* start = m_p;
        ++m_p;
        if (m_p == m_end) fail(QStringLiteral("O texto RTF está incompleto: termina com \"\\\"."), start);
        const char c = *m_p;
        if (isLetter(c)) {
            const Word w = readWord();
            // \binN is handled here, not in controlWord: its data is passed even when the word is
            // a skipped fallback character, and the word and its data together count as one such
            // character.
            if (w.name == "bin") {
                skipBinary(w);
                if (m_skip > 0) --m_skip;
                return;
            }
            // Any other control word inside a fallback is one skipped character and does nothing.
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            controlWord(w, start);
            return;
        }
        ++m_p;
        if (c == '\'') {
            // Both digits are bounds-checked before they are read, so \' followed by a single
            // digit at the end of the input fails instead of reading past the end.
            const int hi = m_p < m_end ? hexValue(m_p[0]) : -1;
            const int lo = m_p + 1 < m_end ? hexValue(m_p[1]) : -1;
            if (hi < 0 || lo < 0) fail(QStringLiteral("O texto RTF tem um código \\' sem dois dígitos hexadecimais."), start);
            m_p += 2;
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            // For example \'e9 gives 14 * 16 + 9 = 233, read through Windows-1252.
            appendChar(fromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
            return;
        }
        // A control symbol also counts as one fallback character.
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            appendChar(QLatin1Char(c));
            break;
        case '~':
            appendChar(QChar(0x00A0));
            break;
        case '_':
            appendChar(QChar(0x2011));
            break;
        // \* marks an optional destination, and the whole group is left out whether or not its
        // word is known.
        case '*':
            skipGroup();
            break;
        // A backslash before a raw line break ends a paragraph, as \par does.
        case '\r':
        case '\n':
            paragraph();
            break;
        default:  // \- (optional hyphen), \: and \| (index and formula marks): nothing to show
            break;
        }
    }

    void controlWord(const Word& w, const char* start)
    {
        const auto& table = keywords();
        const auto it = table.find(w.name);
        // Unknown control words are ignored, parameter and all.
        if (it == table.end()) return;
        // A toggle without a parameter or with a nonzero one turns on: \b and \b1 set bold, and
        // \b0 clears it.
        const bool on = !w.hasParam || w.param != 0;
        CharState& chr = m_group.chr;
        switch (it->second.kw) {
        case Kw::Skip:
            skipGroup();
            break;
        case Kw::FontTable:
            m_group.dest = Dest::FontTable;
            m_fontNumber = -1;
            m_fontName.clear();
            break;
        case Kw::ColorTable:
            m_group.dest = Dest::ColorTable;
            m_colorGiven = false;
            m_red = m_green = m_blue = 0;
            break;
        case Kw::DefaultFont:
            // \deff without a number gives font 0.
            m_defaultFont = w.param;
            break;
        case Kw::UnicodeSkip:
            m_group.uc = std::max(0, w.param);
            break;
        case Kw::Unicode:
            if (!w.hasParam || w.param < -32768 || w.param > 65535)
                fail(QStringLiteral("O texto RTF tem um caractere \\u fora do intervalo."), start);
            appendUnit(char16_t(w.param < 0 ? w.param + 65536 : w.param));
            m_skip = m_group.uc;
            break;
        case Kw::Paragraph:
            paragraph();
            break;
        case Kw::Line:
            appendChar(QChar(QChar::LineSeparator));
            break;
        case Kw::Tab:
            appendChar(QLatin1Char('\t'));
            break;
        case Kw::ParagraphDefaults:
            // \pard resets only alignment, the one paragraph property kept.
            m_group.align = Qt::AlignLeft;
            break;
        case Kw::Plain:
            // \plain resets every character property, font and colours included, to its default.
            chr = CharState{};
            break;
        case Kw::AlignLeft:
            m_group.align = Qt::AlignLeft;
            break;
        case Kw::AlignCenter:
            m_group.align = Qt::AlignHCenter;
            break;
        case Kw::AlignRight:
            m_group.align = Qt::AlignRight;
            break;
        case Kw::AlignJustify:
            m_group.align = Qt::AlignJustify;
            break;
        case Kw::Bold:
            chr.bold = on;
            break;
        case Kw::Italic:
            chr.italic = on;
            break;
        case Kw::Underline:
            chr.underline = on;
            break;
        case Kw::UnderlineNone:
            chr.underline = false;
            break;
        case Kw::Strike:
            chr.strike = on;
            break;
        case Kw::Hidden:
            chr.hidden = on;
            break;
        case Kw::FontSize:
            // \fs21 gives 10.5 pt; \fs0 or a bare \fs gives the 24 half-point default, and large
            // values are capped at 3276.
            chr.halfPoints = w.hasParam && w.param > 0 ? std::min(w.param, 3276) : kDefaultHalfPoints;
            break;
        case Kw::Font:
            // Inside the font table \fN starts a new entry; elsewhere it selects a font for the
            // text.
            if (m_group.dest == Dest::FontTable) {
                m_fontNumber = w.param;
                m_fontName.clear();
            } else {
                chr.font = w.param;
            }
            break;
        case Kw::Color:
            chr.color = w.param;
            break;
        case Kw::Highlight:
            chr.highlight = w.param;
            break;
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue: {
            // Components are clamped, so \red300 gives 255.
            const int v = std::clamp(w.param, 0, 255);
            (it->second.kw == Kw::Red ? m_red : it->second.kw == Kw::Green ? m_green : m_blue) = v;
            m_colorGiven = true;
            break;
        }
        case Kw::Binary:  // read by controlToken
            break;
        case Kw::Char:
            appendChar(QChar(it->second.ch));
            break;
        }
    }

    // A ';' of the font or colour table.
    void endTableEntry()
    {
        // An entry with no font number is dropped; the name is trimmed of the spaces around it.
        if (m_group.dest == Dest::FontTable) {
            if (m_fontNumber >= 0) m_fonts.insert(m_fontNumber, m_fontName.trimmed());
            m_fontName.clear();
            m_fontNumber = -1;
        } else {
            // An entry with no component given, such as the ';' right after \colortbl, is the
            // invalid automatic colour; \red255; gives (255, 0, 0), since unset components stay 0.
            m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_colorGiven = false;
            m_red = m_green = m_blue = 0;
        }
    }

    // One UTF-16 code unit of a \uN: a surrogate pair is kept whole, a lone
    // surrogate becomes the replacement character.
    void appendUnit(char16_t unit)
    {
        // A second high surrogate before any low one gives up the waiting one as replacement
        // output, then waits in its place.
        if (QChar::isHighSurrogate(unit)) {
            if (m_highSurrogate) appendChar(QChar::ReplacementCharacter);
            m_highSurrogate = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            if (!m_highSurrogate) {
                appendChar(QChar::ReplacementCharacter);
                return;
            }
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            // The pair goes into the run as two adjacent units, keeping the code point whole.
            appendRaw(QChar(high));
            appendRaw(QChar(unit));
            return;
        }
        appendChar(QChar(unit));
    }

    void appendChar(QChar ch)
    {
        // Any other character arriving while a high surrogate waits leaves that surrogate without
        // a low half, so a replacement character is written before ch.
        if (m_highSurrogate) {
            m_highSurrogate = 0;
            appendRaw(QChar::ReplacementCharacter);
        }
        // Control characters below U+0020 other than tab are dropped, e.g. \'07; line breaks in
        // the text come only from paragraph marks and \line.
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\t')) return;
        appendRaw(ch);
    }

    void appendRaw(QChar ch)
    {
        // Table destinations take the character before any paragraph or run handling.
        switch (m_group.dest) {
        case Dest::FontTable:
            m_fontName.append(ch);
            return;
        case Dest::ColorTable:
            return;
        case Dest::Text:
            break;
        }
        // Hidden text is dropped outright, so it does not even open the pending paragraph.
        if (m_group.chr.hidden) return;
        // The block a paragraph mark asked for is made only now that text arrives.
        startParagraph();
        // A change of formatting first ends the current run with its own format, then takes the
        // new state.
        if (!(m_group.chr == m_runState)) {
            flushRun();
            m_runState = m_group.chr;
        }
        m_run.append(ch);
    }

    void startParagraph()
    {
        // Inserting the block lazily keeps the mark after the last paragraph from making an empty
        // trailing one: "{\rtf a\par b\par}" gives two blocks.
        if (!m_breakPending) return;
        m_breakPending = false;
        m_cursor.insertBlock();
    }

    void paragraph()
    {
        // Marks inside the font or colour table are ignored.
        if (m_group.dest != Dest::Text) return;
        // A pending block is made first, so \par\par gives an empty paragraph: the second mark
        // makes the block the first one asked for and ends it.
        startParagraph();
        endParagraph();
        m_breakPending = true;
    }

    void endParagraph()
    {
        flushRun();
        // The alignment in force when the mark is read applies to the whole paragraph it ends.
        m_cursor.setBlockFormat(blockFormat(m_group.align));
    }

    // Formats are made once per distinct state and reused: the document then
    // finds each by its cached hash instead of hashing a new one per run.
    const QTextBlockFormat& blockFormat(Qt::Alignment align)
    {
        for (const auto& [a, f] : m_blockFormats)
            if (a == align) return f;
        QTextBlockFormat f;
        f.setAlignment(align);
        m_blockFormats.emplace_back(align, f);
        return m_blockFormats.back().second;
    }

    void finish()
    {
        // Ends the loop in parse, so bytes after this brace are not read.
        m_done = true;
        if (m_highSurrogate) appendChar(QChar::ReplacementCharacter);
        // When text followed the last mark, its paragraph is still open and is ended here; when a
        // mark came last, nothing more is made.
        if (!m_breakPending) endParagraph();
    }

    void flushRun()
    {
        if (m_run.isEmpty()) return;
        // Each distinct state gets its format once, and later runs in the same state reuse it.
        auto format = m_charFormats.constFind(m_runState);
        if (format == m_charFormats.constEnd()) format = m_charFormats.insert(m_runState, charFormat(m_runState));
        m_cursor.insertText(m_run, *format);
        m_run.clear();
    }

    QTextCharFormat charFormat(const CharState& s) const
    {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontStrikeOut(s.strike);
        f.setFontPointSize(s.halfPoints / 2.0);
        // A font of -1 falls back to the \deff font; a number missing from the table, or one with
        // an empty name, leaves the family unset.
        const auto font = m_fonts.constFind(s.font >= 0 ? s.font : m_defaultFont);
        if (font != m_fonts.constEnd() && !font->isEmpty()) f.setFontFamilies(QStringList{*font});
        // Colour 0, an index past the table or an automatic entry leaves the foreground unset, and
        // the same holds for the highlight background.
        if (s.color > 0 && size_t(s.color) < m_colors.size() && m_colors[size_t(s.color)].isValid())
            f.setForeground(m_colors[size_t(s.color)]);
        if (s.highlight > 0 && size_t(s.highlight) < m_colors.size() && m_colors[size_t(s.highlight)].isValid())
            f.setBackground(m_colors[size_t(s.highlight)]);
        return f;
    }
};

}  // namespace

void read(const QByteArray& rtf, QTextDocument& document)
{
    // Undo is off while loading, so the load is not an undoable step, and the previous setting
    // comes back whether reading ends normally or fails.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    try {
        Reader(rtf, document).run();
    } catch (...) {
        // A failure clears what was read so far, leaving the document empty.
        document.clear();
        document.setUndoRedoEnabled(undo);
        throw;
    }
    document.setUndoRedoEnabled(undo);
}

void readFile(const QString& path, QTextDocument& document)
{
    // Cleared first, so every early throw below also leaves the document empty.
    document.clear();
    const QFileInfo info(path);
    if (!info.exists()) throw Error(QStringLiteral("O arquivo \"%1\" não existe.").arg(path));
    if (info.isDir()) throw Error(QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(path));
    // Checked before opening, so a file that is too large is refused without being read; the limit
    // shows in the message as 64 MB.
    if (info.size() > kMaxFileSize)
        throw Error(QStringLiteral("O arquivo \"%1\" é grande demais para ser lido (mais de %2 MB).")
                        .arg(path)
                        .arg(kMaxFileSize / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.").arg(path, file.errorString()));
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.").arg(path, file.errorString()));
    if (bytes.size() > kMaxFileSize)
        throw Error(QStringLiteral("O arquivo \"%1\" é grande demais para ser lido (mais de %2 MB).")
                        .arg(path)
                        .arg(kMaxFileSize / (1024 * 1024)));
    try {
        read(bytes, document);
    } catch (const Error& e) {
        // The message gains the file name while the offset into the bytes is kept; exceptions
        // other than Error pass through unchanged.
        throw Error(QStringLiteral("O arquivo \"%1\" não pôde ser lido: %2").arg(path, e.message()), e.offset());
    }
}

}  // namespace vitaro::rtf
