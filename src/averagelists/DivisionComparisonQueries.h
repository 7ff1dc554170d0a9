#pragma once

#include "averagelists/AverageListRules.h"
#include "classes/DivisionAgreementRules.h"

#include <QList>
#include <QString>

#include <optional>

// Whether the divisions ticked together on a class-average list share one
// subject allotment: the same subjects the list shows, each with the same
// maximum mark, allowed maximum and taken-for-rank flag, by the rule of
// divisions listed together. Read only, in one academic year; nullopt with
// `error` set when the database fails. What each division needs on its own
// (students, an allotment) is classes::ClassAverageListNeeds.
namespace averagelists {

// Every other division of the class whose allotment differs from the
// reference's, in the order of their names.
struct DivisionName
{
    int code = 0;
    QString name;
};
std::optional<QList<DivisionName>> DivisionsDifferingFrom(
    int classCode, int year, int reference, SubjectDisplay display, QString *error);

} // namespace averagelists
