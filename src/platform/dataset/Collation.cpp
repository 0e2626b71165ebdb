/*
 * Sorts names through a 256-entry weight table built at compile time. Each ISO8859_1 code starts
 * as its own weight, lowercase letters then take their uppercase weight, and the listed accented
 * and other forms take the weight of their base letter or digit. Both overloads of compareText
 * drop trailing spaces, compare weight by weight over the common length, and then put the shorter
 * text first. sortCharacter gives a single character's weight as a character.
 */
#include "platform/dataset/Collation.h"

#include <array>

namespace vitaro::dataset {

namespace {

// Weight of each ISO8859_1 character: the code of the character it sorts as.
constexpr std::array<unsigned char, 256> makeWeights()
{
    std::array<unsigned char, 256> w{};
    for (int c = 0; c < 256; ++c) w[size_t(c)] = static_cast<unsigned char>(c);
    // Case folding runs before the fold table, so an entry in the table overrides it.
    for (int c = 'a'; c <= 'z'; ++c) w[size_t(c)] = static_cast<unsigned char>(c - 'a' + 'A');
    struct Fold {
        const char* from;  // ISO8859_1 codes
        char to;
    };
    // The accented and other forms of a letter or digit, as ISO8859_1 bytes.
    constexpr Fold folds[] = {
        {"\xB9\xBC\xBD", '1'},
        {"\xB2", '2'},
        {"\xB3\xBE", '3'},
        {"\xAA\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xE0\xE1\xE2\xE3\xE4\xE5\xE6", 'A'},
        {"\xC7\xE7", 'C'},
        {"\xD0\xF0", 'D'},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E'},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I'},
        {"\xD1\xF1", 'N'},
        {"\xB0\xBA\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'O'},
        {"\xDF", 'S'},
        {"\xDE\xFE", 'T'},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U'},
        {"\xDD\xFD\xFF", 'Y'},
    };
    // Each Fold's bytes all map to its target; the from strings end at their terminating NUL.
    for (const Fold& f : folds) {
        for (const char* p = f.from; *p; ++p) w[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(f.to);
    }
    return w;
}

constexpr std::array<unsigned char, 256> kWeights = makeWeights();

template <typename Text, typename Weight>
int compareWeights(const Text& a, std::size_t la, const Text& b, std::size_t lb, Weight weight)
{
    while (la > 0 && a[la - 1] == ' ') --la;
    while (lb > 0 && b[lb - 1] == ' ') --lb;
    // For example, "ANA" against "ANAS" ties over three places and then returns -1 because it is
    // shorter; "ana  " against "ANA" returns 0 once the trailing spaces are dropped.
    const std::size_t n = la < lb ? la : lb;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned wa = weight(a[i]);
        const unsigned wb = weight(b[i]);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return la == lb ? 0 : la < lb ? -1 : 1;
}

}  // namespace

int compareText(const char* a, std::size_t la, const char* b, std::size_t lb)
{
    return compareWeights(a, la, b, lb, [](char c) -> unsigned { return kWeights[static_cast<unsigned char>(c)]; });
}

int compareText(const QString& a, const QString& b)
{
    return compareWeights(a, std::size_t(a.size()), b, std::size_t(b.size()), [](QChar c) -> unsigned {
        const unsigned u = c.unicode();
        // Adding 256 puts every code above 255 after all of ISO8859_1, while keeping those codes
        // in their own order.
        return u < 256 ? kWeights[u] : u + 256;
    });
}

QChar sortCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 256 ? QChar(char16_t(kWeights[u])) : c;
}

}  // namespace vitaro::dataset
