#pragma once

#include <QString>

// What a screen asks of the texts it saves that a restore asks of a
// backup's rows too. Each subsystem's rules module states its own in these
// terms, with the words its screen says; its screens and the restore both
// take them from there.
namespace common {

// Whether a typed text is blank: nothing once trimmed, as every save trims
// it.
bool IsBlank(const QString &text);

// A text a screen refuses to save blank, and what the screen says then.
struct RequiredText
{
    const char *table;
    const char *column;
    const char *refusal;
    // Blank until the one save that asks for it (the TC number of a student
    // who is not relieved).
    bool blankUntilAsked = false;
};

// How a screen compares a name typed with the names it keeps it apart from.
enum class NameComparison {
    // Both trimmed, letter case counted: a class "i" beside "I" is another
    // class.
    Trimmed,
    // Each by the engine's upper(), the typed name trimmed and the stored ones
    // as they stand, in the statement that counts them.
    EngineUpper,
    // Each by the engine's upper() and trimmed, the typed name as a save
    // trims it and the stored ones by the statement's trim(), which takes
    // only the plain spaces off their ends: a name stored with a space at an
    // end is one with the name without it.
    TrimmedEngineUpper,
};

// Names a screen keeps apart though no key of the database does: within the
// rows that share the columns of `group`, no two names alike.
struct KeptApartNames
{
    const char *table;
    const char *group; // columns separated by commas; empty: the whole table
    const char *name; // the name's column
    NameComparison comparison;
    // Rows whose name is blank are not kept apart (every student who is not
    // relieved has the blank TC number).
    bool blankRepeats;
    const char *refusal; // what the screen says of a second one

    // Whether two names are one, by the Trimmed comparison.
    bool same(const QString &name, const QString &other) const;
    // The condition of a statement that a stored name is one with the name
    // bound as :`parameter` (trimmed by the caller, ComparedName), by the
    // engine's upper(): "upper(TCNo) = upper(:tc)", "upper(trim(StateName)) =
    // upper(:name)".
    QString sameInStatement(const QString &parameter) const;
    // A stored name as the comparison holds it against a typed one, from the
    // name as it stands, or by the engine's upper() where the comparison
    // takes it so (a typed name is held as ComparedName takes it).
    QString storedForm(const QString &name) const;
};

// A name as the Trimmed comparison takes it.
QString ComparedName(const QString &name);

} // namespace common
