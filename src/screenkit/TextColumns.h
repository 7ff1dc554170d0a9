#pragma once

#include <QString>
#include <QStringList>

// The fixed-width texts the program writes (the printed lists, names cut to
// a field) count and cut in the characters a reader sees: a letter with its
// vowel signs or accents, or a character of two UTF-16 units, is one
// character, and no field ever ends inside one.
namespace screenkit {

// The text as those characters, in order.
QStringList Characters(const QString &text);

// How many of those characters the text holds.
int CharacterCount(const QString &text);

// The first `width` characters of the text (all of it when shorter).
QString LeftCharacters(const QString &text, int width);

// The first `width` characters of the text, filled with blanks on the right
// up to `width` characters.
QString FitToWidth(const QString &text, int width);

} // namespace screenkit
