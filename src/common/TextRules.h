#pragma once

#include <QString>

#include <optional>

// Which characters a stored text may hold, whatever box or file it came
// from; the text boxes' guard (screenkit/Widgets) and the name searches
// (common/Dialect) follow them.
namespace common {

// Whether a character has Unicode's Default_Ignorable_Code_Point property:
// it shows as nothing (the fillers, the variation selectors, the zero-width
// and format characters, the tags).
bool IsDefaultIgnorable(char32_t c);

// A character no stored text may hold: a control character (NUL, Tab, line
// breaks, Backspace...), which a paste brings along unseen and which cuts or
// garbles the text in lists, reports and workbooks; the line and paragraph
// separators, which break a line where none shows; a format character or any
// other default-ignorable one (zero-width space, word joiner, byte order
// mark, soft hyphen, the marks that turn the writing direction, the Hangul
// fillers, the variation selectors...), which shows as nothing or makes a
// name show as something it is not, and yet tells two names that look alike
// apart; or half of a character. The joiners that the Indian scripts need to
// shape a name (U+200C, U+200D) are no such characters.
bool IsHiddenCharacter(char32_t c);
bool HasHiddenCharacter(const QString &text);

// Among the hidden characters, those that the text boxes of earlier builds
// took with a paste, and so may stand in their backups: the line breaks and
// the tab a copied line carries, the characters that show as nothing (the
// format characters and the other default-ignorable ones), and the other
// control characters (NUL, Backspace, Delete...), which the first build's
// boxes took from a paste as well. Half a character is none at all: no
// build wrote one.
bool IsPastedHiddenCharacter(char32_t c);

// Whether every hidden character of a text is a pasted one (none: true).
bool HasOnlyPastedHiddenCharacters(const QString &text);

// A text that an earlier build stored with pasted hidden characters, as the
// box showed it and as today's boxes and saves keep it: each line break or
// tab a plain space (the box showed it as one), each other hidden character
// taken out whole (a character beyond the first plane is never cut in two),
// the blank spaces made plain (as a paste's are) and the ends trimmed (as a
// save trims them).
QString CleanedAsPasted(const QString &text);

// A space that looks like the plain one but is another character: the no-break,
// ideographic, thin and other spaces of Unicode, and the blank braille
// pattern (U+2800). Two names that read alike must be one text, and a name
// searched for with the space bar must be found: the boxes take each of them
// as the plain space.
bool IsBlankSpace(char32_t c);
QString WithPlainSpaces(const QString &text);

// The apostrophe as typed on a keyboard ('), or as word processors and
// phones write it, the right single quotation mark (U+2019, "D’Souza"): a
// free text takes either, and keeps it as it came.
bool IsApostrophe(char32_t c);

// Whether a text holds a letter (of any script, the fillers that draw
// nothing excepted): a name without one shows as nothing or as no name.
bool HasLetter(const QString &text);

// Whether the Student and Teacher Masters save a person's name as typed:
// not blank, and with a letter (HasLetter) when the clerk typed it. `stored`
// is the name the record holds (none for a new one): a name an earlier
// build saved without a letter, which a restore keeps, is saved again while
// the clerk leaves it as it stands (typed again alike, trimmed as a save
// trims it, it is not changed), and judged once it is changed.
bool PersonNameMayBeSaved(const QString &typed, const std::optional<QString> &stored);

} // namespace common
