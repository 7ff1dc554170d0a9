#pragma once

#include "common/DbResult.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// What the screens tell the user when a statement of common/Sql failed.
namespace screenkit {

// Shows an engine error outside the save and delete handlers (critical icon).
void showEngineError(const QSqlQuery &query);

// Shows a failed read (critical icon): the engine's message.
void showReadFailure(const common::DbResult &result);

// Reads the rows of a screen's statement (readRows). A statement that failed,
// or a read cut short, is shown (showReadFailure) and the answer is false:
// the screen keeps no part of the set for the whole of it.
bool readRowsOrTell(QSqlQuery &query, const std::function<void()> &row);

// What a grid's model took of a statement's rows (fillModel).
enum class GridFill { Rows, NoRows, Failed };

// Puts the rows of a statement that ran into a grid's model, every row read
// (fetchAllRows). A statement that failed, or whose read was cut short, is
// shown (showReadFailure) and, as a statement that gave no row, leaves the
// model empty: a grid never shows part of a set.
GridFill fillModel(QSqlQueryModel *model, QSqlQuery query);

// A count for a screen: the first column of the first row, nullopt after an
// engine error, which has been shown.
std::optional<int> countOf(const QString &sql, const QVariantMap &values = {});

// Tells the user why a save failed; the entry stays on the screen as typed,
// to be corrected and saved again, or cancelled. A key that another
// workstation stored meanwhile shows `duplicateText`, the screen's own text
// for a duplicate, as its own check shows it; any other refusal by the engine
// (a row the entry points at vanished meanwhile) the fixed text, critical;
// any other failure, or a duplicate where the screen has no text for one, the
// engine's own message, critical. A set changed meanwhile on another
// workstation (common/ShownSet) is told in its own words.
void showSaveFailure(const common::DbResult &result, const QString &duplicateText);

// Tells the user why a delete failed, critical icon: a refusal by the engine
// means other rows still use the row; any other failure shows the engine's
// own message.
void showDeleteFailure(const common::DbResult &result);

// For the work that replaces the whole database file (compaction, restore):
// when another workstation is present, tells the user which ones and returns
// true; also true (with the engine's message shown) when it cannot be told.
bool RefuseWhileOthersPresent();

} // namespace screenkit
