#pragma once

#include <QSqlQuery>

// The classes and divisions as the screens list them to pick from: (code,
// name) each, read on the main connection. The query comes back as it ran;
// an engine error stays on it for the caller to tell (screenkit/Lists.h
// fills a list from it). No widgets, no messages.
namespace classes {

// The classes in their order (by code where two share one). Code 0 is every
// list's blank entry, so a class of that code is not listed as a class.
QSqlQuery ClassList();

// The orders a list of a class's divisions comes in.
enum class DivisionOrder {
    Code,
    // By name, alike on both engines (common::dialect::nameOrder).
    Name,
    // By name as the engine itself compares texts (its collation on a
    // server): the subject averages' and the subject-teacher report's lists
    // still come so.
    EngineName,
};

// The divisions of a class.
QSqlQuery DivisionList(int classCode, DivisionOrder order);

} // namespace classes
