/*
 * Reads the divisions of a class that a copy may write to, each with the set it holds now, and
 * later checks inside the caller's write that each still holds it. ReadCopyTargets lists the
 * divisions by name, then reads one ShownSet per division. CopyTargetsAsListed builds one check
 * per target from the same sql and keys and hands them all to StillAsShown.
 */
#include "classes/CopyTargetStore.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>

namespace classes {

namespace {

// The set's keys plus :division, so the listing read and the later check bind identical values for
// a division.
QVariantMap divisionKeys(const CopyTargetSet &set, int divisionCode)
{
    QVariantMap keys = set.keys;
    keys.insert(QStringLiteral("division"), divisionCode);
    return keys;
}

} // namespace

std::optional<QList<CopyTarget>> ReadCopyTargets(
    int classCode, const CopyTargetSet &set, common::DbResult *error)
{
    QSqlQuery divisions = DivisionList(classCode, DivisionOrder::Name);
    QList<CopyTarget> targets;
    const common::DbResult read = common::readRows(divisions, [&] {
        targets.append({ divisions.value(0).toInt(), divisions.value(1).toString(), {} });
    });
    divisions.finish();
    if (!read) {
        *error = read;
        return std::nullopt;
    }
    // The mark comes from the set read: what the list shows is what the
    // copy compares.
    for (CopyTarget &target : targets) {
        // Any failed read abandons the whole list, with `error` already set by ShownSet::read.
        const auto shown
            = common::ShownSet::read(set.sql, divisionKeys(set, target.divisionCode), error);
        if (!shown)
            return std::nullopt;
        target.shown = *shown;
    }
    return targets;
}

common::DbResult CopyTargetsAsListed(const CopyTargetSet &set, const QList<CopyTarget> &targets)
{
    // Every division's set in one read, however many were ticked.
    QList<common::ShownCheck> checks;
    for (const CopyTarget &target : targets)
        checks.append({ &target.shown, set.sql, divisionKeys(set, target.divisionCode) });
    return common::StillAsShown(common::gobjConnection(), checks, set.what);
}

} // namespace classes
