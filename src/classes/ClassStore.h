#pragma once

#include "classes/ClassDivisionRules.h"
#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Storing the classes and divisions of the class section entry, with the
// checks that must hold inside the write. No widgets, no messages.
namespace classes {

// One row of the class grid, as read from the screen for a save.
struct ClassEntry
{
    int screenCode = 0; // the code the row's divisions hang on
    QString name; // trimmed; an empty name is no class
    int divisions = 0; // number of divisions as typed
    int order = 0; // class order as typed
    int oldDivisions = 0; // number of divisions when the screen was filled
};

// Everything a save of the class section entry writes.
struct ClassSave
{
    bool editing = false;
    QList<ClassEntry> classes; // in grid order
    DivisionStore divisions; // the divisions of every class on the screen
    // The classes the screen was filled with: only those of them the user
    // removed are deleted, never a class stored meanwhile elsewhere.
    QSet<int> loadedCodes;
    // The stored classes with their divisions as the screen showed them
    // (ReadShownClasses): an edit is refused when another workstation changed
    // them since, so that it never deletes or writes back over that change.
    common::ShownSet shown;
    int userCode = 0;
};

struct ClassSaveOutcome
{
    common::DbResult result; // a failure: nothing written
    // Kept because other screens use them ("Class - Division", "Class").
    QStringList refusedDivisions;
    QStringList refusedClasses;
    // The grid row whose name a class stored under another code holds by the
    // time of the write (another workstation's); nothing written.
    int nameTakenRow = -1;
};

// The words of a refusal when the shown classes changed meanwhile.
inline const char kClassesWhat[] = "classes and divisions";

// The largest class code stored now (0 while none is); nullopt with `error`
// set after an engine error.
std::optional<int> HighestClassCode(common::DbResult *error);

// The classes stored now, each with its divisions, as a screen shows them
// before its own read of them. Only classes up to the largest code stored now
// count: one stored later under a new code was never shown, and a save keeps
// it. `highestCode` gets that code; nullopt with `error` set after an engine
// error.
std::optional<common::ShownSet> ReadShownClasses(int *highestCode, common::DbResult *error);

// Writes the save in one transaction. Every named class typed here takes the
// next code after the largest one stored by then. A row without a name is no
// class: it neither writes nor deletes anything under its code.
ClassSaveOutcome SaveClasses(const ClassSave &save);

// Classes sharing an order are numbered 1 to N by order, then by class code,
// in one transaction.
common::DbResult NumberClassOrders();

} // namespace classes
