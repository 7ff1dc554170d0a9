#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The texts earlier builds' boxes took with a paste, which a restore keeps
// as today's boxes take them.
namespace restore {

// Before the rows a restore has put into the shipped tables on `db` are
// checked (RestoredRowsFault): the free texts that hold hidden characters
// which an earlier build's boxes took with a paste, and no others
// (common::IsPastedHiddenCharacter), are kept as today's boxes take them
// (common::CleanedAsPasted, by whole characters), each table in a few
// statements. `changed` gets a line naming each row changed, its place
// among its table's rows, its key and the texts changed. A fault, with
// nothing changed: a text that its screen requires and that the cleaning
// leaves empty, naming the row; two rows whose texts would then be one name
// that the program keeps apart, by a key of the database or by a screen's
// rule (a class's name, a class's division names, the grades of one set of
// bands, the TC numbers), naming both. Texts whose bytes are no UTF-8 are
// left as they are, for RestoredRowsFault. False with `error` set when the
// rows cannot be read or written.
bool CleanEarlierBuildTexts(
    const QSqlDatabase &db, QStringList *changed, QString *fault, QString *error);

} // namespace restore
