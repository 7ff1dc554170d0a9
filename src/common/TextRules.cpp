#include "common/TextRules.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace common {

namespace {

// Unicode's Default_Ignorable_Code_Point property (DerivedCoreProperties,
// Unicode 15), ranges in order: what a text shows as nothing unless the font
// has a glyph of its own for it. Among them the Hangul fillers, which are
// letters, and the variation selectors and the grapheme joiner, which are
// marks: a name may carry any number of them and look the same.
constexpr std::pair<char32_t, char32_t> kDefaultIgnorable[] = {
    { 0x00AD, 0x00AD }, // soft hyphen
    { 0x034F, 0x034F }, // combining grapheme joiner
    { 0x061C, 0x061C }, // Arabic letter mark
    { 0x115F, 0x1160 }, // Hangul choseong and jungseong fillers
    { 0x17B4, 0x17B5 }, // Khmer inherent vowels
    { 0x180B, 0x180F }, // Mongolian variation selectors and vowel separator
    { 0x200B, 0x200F }, // zero-width space, the joiners, the direction marks
    { 0x202A, 0x202E }, // the direction embeddings and overrides
    { 0x2060, 0x206F }, // word joiner, invisible operators, isolates, deprecated formats
    { 0x3164, 0x3164 }, // Hangul filler
    { 0xFE00, 0xFE0F }, // variation selectors
    { 0xFEFF, 0xFEFF }, // zero-width no-break space (byte order mark)
    { 0xFFA0, 0xFFA0 }, // halfwidth Hangul filler
    { 0xFFF0, 0xFFF8 }, // unassigned
    { 0x1BCA0, 0x1BCA3 }, // shorthand format controls
    { 0x1D173, 0x1D17A }, // musical beam and phrase controls
    { 0xE0000, 0xE0FFF }, // tags, variation selectors 17 to 256, unassigned
};

} // namespace

bool IsDefaultIgnorable(char32_t c)
{
    const auto *end = std::end(kDefaultIgnorable);
    const auto *range = std::upper_bound(std::begin(kDefaultIgnorable), end, c,
        [](char32_t value, const std::pair<char32_t, char32_t> &r) { return value < r.first; });
    return range != std::begin(kDefaultIgnorable) && c <= std::prev(range)->second;
}

bool IsHiddenCharacter(char32_t c)
{
    // The joiners shape the letters of the Indian scripts.
    if (c == 0x200C || c == 0x200D)
        return false;
    if (IsDefaultIgnorable(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Format:
    // Half a character: the other half was refused or lost.
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

bool IsApostrophe(char32_t c)
{
    return c == U'\'' || c == 0x2019;
}

bool IsBlankSpace(char32_t c)
{
    return c != U' ' && (QChar::category(c) == QChar::Separator_Space || c == 0x2800);
}

QString WithPlainSpaces(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain)
        if (IsBlankSpace(c.unicode()))
            c = QLatin1Char(' ');
    return plain;
}

bool HasLetter(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.cbegin(), characters.cend(),
        [](uint c) { return QChar::isLetter(c) && !IsHiddenCharacter(c); });
}

bool PersonNameMayBeSaved(const QString &typed, const std::optional<QString> &stored)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return false;
    return (stored && name == stored->trimmed()) || HasLetter(name);
}

bool HasHiddenCharacter(const QString &text)
{
    // By whole characters: the tags and other format characters beyond the
    // first plane come as two UTF-16 units.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        if (IsHiddenCharacter(c))
            return true;
        if (c > 0xFFFF)
            ++i;
    }
    return false;
}

namespace {

// The line breaks and the tab: a box showed each as a space.
bool breaksALine(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The text's whole characters, a pair of UTF-16 units as one and half a
// character as itself.
QList<char32_t> characters(const QString &text)
{
    QList<char32_t> all;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // The two halves are read before the index moves on: the order in
        // which a call's arguments are worked out is the compiler's.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        all << c;
    }
    return all;
}

} // namespace

bool IsPastedHiddenCharacter(char32_t c)
{
    return IsHiddenCharacter(c) && QChar::category(c) != QChar::Other_Surrogate;
}

bool HasOnlyPastedHiddenCharacters(const QString &text)
{
    const QList<char32_t> all = characters(text);
    return std::all_of(all.cbegin(), all.cend(),
        [](char32_t c) { return !IsHiddenCharacter(c) || IsPastedHiddenCharacter(c); });
}

QString CleanedAsPasted(const QString &text)
{
    QString cleaned;
    for (const char32_t c : characters(text)) {
        if (breaksALine(c))
            cleaned += QLatin1Char(' ');
        else if (!IsHiddenCharacter(c))
            cleaned += QString::fromUcs4(&c, 1);
    }
    return WithPlainSpaces(cleaned).trimmed();
}

} // namespace common
