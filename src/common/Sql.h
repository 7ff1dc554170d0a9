#pragma once

#include "common/DbResult.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// Statements with named values bound (":name"), the one way every screen
// reads and writes, so that no value from the user or a table is ever joined
// into the SQL text.
namespace common {

// Prepares `sql` on the query's connection, binds `values` and runs it;
// false after an engine error, which the query keeps.
bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values = {});

// A statement on the main connection with named values bound.
QSqlQuery prepared(const QString &sql, const QVariantMap &values = {});

// The first column of the first row of a count; nullopt after an engine
// error, which has been shown.
std::optional<int> countOf(const QString &sql, const QVariantMap &values = {});

// One statement of a save or delete, inside the caller's transaction. With
// `oneRow`, a statement that touches no row reports that the row vanished.
DbResult execute(const QString &sql, const QVariantMap &values = {}, bool oneRow = false);

// "%text%" for LIKE with an ESCAPE '\' clause: the user's % and _ stay
// plain characters.
QString containsPattern(const QString &text);

// Shows an engine error outside the save and delete handlers (critical icon).
void showEngineError(const QSqlQuery &query);

// Tells the user why a save failed, critical icon. A refusal by the engine
// means a row the entry points at vanished meanwhile, or another workstation
// saved the same key first: the fixed text, then `afterRefusal` (the screen's
// Cancel, as the entry can no longer be saved). Any other failure shows the
// engine's own message and leaves the entry as it is.
void showSaveFailure(const DbResult &result, const std::function<void()> &afterRefusal);

// Tells the user why a delete failed, critical icon: a refusal by the engine
// means other rows still use the row; any other failure shows the engine's
// own message.
void showDeleteFailure(const DbResult &result);

} // namespace common
