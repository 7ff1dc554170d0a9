#pragma once

#include <QSqlQuery>

// The reference masters' rows as other screens list them to pick one from:
// (code, name) each, read on the main connection. The query comes back as it
// ran; an engine error stays on it for the screen to tell (screenkit/Lists.h
// fills a list from it).
namespace masters {

// The states by name, without the code-0 row that stands for none.
QSqlQuery StateList();

// The cities of a state by name, without the code-0 row.
QSqlQuery CityList(int stateCode);

// The blood groups by name, without the code-0 row.
QSqlQuery BloodGroupList();

// The exams in their order.
QSqlQuery ExamList();

} // namespace masters
