#include "classes/ClassStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace classes {

namespace {

const char kHighestCode[] = "SELECT max(ClassCode) FROM ClassDivisionMaster";
// What a save reads of the classes it writes (their codes joined in for %1),
// all at once: the classes and their divisions as stored, and the divisions
// each use table uses (division 0 of a class: the class as a whole).
const char kStoredClassCodes[]
    = "SELECT ClassCode FROM ClassDivisionMaster WHERE ClassCode IN (%1)";
const char kStoredDivisions[] = "SELECT ClassCode, DivisionCode, DivisionName "
                                "FROM ClassDivisionDetails WHERE ClassCode IN (%1) "
                                "ORDER BY ClassCode, DivisionCode DESC";
const char kUsedDivisions[] = "SELECT DISTINCT ClassCode, DivisionCode FROM %2 "
                              "WHERE ClassCode IN (%1)";
const char kStoredClasses[] = "SELECT ClassCode, ClassName FROM ClassDivisionMaster "
                              "ORDER BY ClassOrder";
const char kClassNames[] = "SELECT ClassCode, ClassName FROM ClassDivisionMaster";
// The divisions taken off the screen, each ":cN" with ":dN" (%1).
const char kDeleteDivisions[] = "DELETE FROM ClassDivisionDetails WHERE %1";
const char kDeleteClassDivisions[] = "DELETE FROM ClassDivisionDetails WHERE ClassCode IN (%1)";
const char kDeleteClasses[] = "DELETE FROM ClassDivisionMaster WHERE ClassCode IN (%1)";
const char kShownClasses[]
    = "SELECT m.ClassCode, m.ClassName, m.NoOfDivisions, m.ClassOrder, d.DivisionCode, "
      "d.DivisionName FROM ClassDivisionMaster m LEFT JOIN ClassDivisionDetails d "
      "ON d.ClassCode = m.ClassCode WHERE m.ClassCode <= :highest";
const char kCodesByOrder[]
    = "SELECT ClassCode FROM ClassDivisionMaster ORDER BY ClassOrder, ClassCode";

// The use checks: a division (or, with division 0, the whole class) counts as
// used when any academic year uses it.
const char *const kUseTables[]
    = { "StudentClassDivision", "MarkMaster", "RankMaster", "ClassSubjectTeacher" };

// ":c0, :c1, ..." for the codes, bound into `values`.
QString codesIn(const QList<int> &codes, QVariantMap &values)
{
    QStringList holders;
    for (int code : codes) {
        const QString name = QStringLiteral("c%1").arg(values.size());
        holders << QLatin1Char(':') + name;
        values.insert(name, code);
    }
    return holders.isEmpty() ? QStringLiteral("NULL") : holders.join(QStringLiteral(", "));
}

QList<common::SetColumn> classColumns()
{
    return { { QStringLiteral("ClassCode") }, { QStringLiteral("ClassName") },
        { QStringLiteral("NoOfDivisions") }, { QStringLiteral("ClassOrder") },
        { QStringLiteral("UserCode") } };
}

QList<common::SetColumn> divisionColumns()
{
    return { { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionName") },
        { QStringLiteral("DivisionCode") } };
}

using DivisionKey = QPair<int, int>; // class and division

// The classes and divisions stored now of the codes a save writes, and the
// divisions in use, read inside its write.
struct StoredClasses
{
    QSet<int> classes;
    QSet<DivisionKey> divisions;
    // Per class its divisions, highest code first, with their names.
    QHash<int, QList<QPair<int, QString>>> divisionsOf;
    QSet<DivisionKey> used; // by any academic year, in any use table
    QSet<int> usedClasses; // the classes of those
    QSet<int> placed; // classes a student placement uses
};

// One save: the stored code of every class typed on the screen, fixed inside
// the write.
class ClassWriter
{
public:
    explicit ClassWriter(const ClassSave &save)
        : m_save(save)
    {
    }

    common::DbResult allocateStoredCodes();
    common::DbResult writeFirstEntry();
    common::DbResult writeEdit(QStringList *refusedDivisions, QStringList *refusedClasses);
    // The first grid row whose name another stored class holds, or -1.
    int rowNamedLikeAnotherClass(common::DbResult *error) const;

private:
    common::DbResult readStored(const QList<int> &codes);
    common::DbResult insertMissing();
    static common::DbResult insertClassesAndDivisions(
        const QList<QVariantList> &classes, const QList<QVariantList> &divisions);
    QVariantList classRow(const ClassEntry &entry, int code, int divisions) const;
    QVariantList divisionRow(int code, const DivisionRow &division) const;
    int storedCode(int screenCode) const { return m_storedCodes.value(screenCode, screenCode); }
    // Whether a named row of the screen has the code.
    bool onScreen(int classCode) const;

    const ClassSave &m_save;
    // The code each class typed here takes in the database.
    QHash<int, int> m_storedCodes;
    // As stored, kept up to date by the save's own writes.
    StoredClasses m_stored;
};

bool ClassWriter::onScreen(int classCode) const
{
    for (const ClassEntry &entry : m_save.classes)
        if (entry.screenCode == classCode && !entry.name.isEmpty())
            return true;
    return false;
}

// Every named class typed on the screen takes the next code after the largest
// one stored by now (and any class loaded there), so a class another
// workstation stored since the screen was filled keeps its code and is never
// overwritten.
common::DbResult ClassWriter::allocateStoredCodes()
{
    m_storedCodes.clear();
    common::DbResult error;
    const std::optional<int> stored = HighestClassCode(&error);
    if (!stored)
        return error;
    int highest = *stored;
    for (int code : std::as_const(m_save.loadedCodes))
        highest = qMax(highest, code);
    for (const ClassEntry &entry : m_save.classes) {
        const int code = entry.screenCode;
        if (entry.name.isEmpty() || m_save.loadedCodes.contains(code)
            || m_storedCodes.contains(code))
            continue;
        m_storedCodes.insert(code, ++highest);
    }
    return common::DbResult::ok();
}

QVariantList ClassWriter::classRow(const ClassEntry &entry, int code, int divisions) const
{
    return { code, entry.name, divisions, entry.order, m_save.userCode };
}

QVariantList ClassWriter::divisionRow(int code, const DivisionRow &division) const
{
    return { code, division.name.trimmed(), division.code };
}

// The classes first: their divisions refer to them.
common::DbResult ClassWriter::insertClassesAndDivisions(
    const QList<QVariantList> &classes, const QList<QVariantList> &divisions)
{
    const QSqlDatabase db = common::gobjConnection();
    const common::DbResult written
        = common::insertRows(db, QStringLiteral("ClassDivisionMaster"), classColumns(), classes);
    if (!written)
        return written;
    return common::insertRows(
        db, QStringLiteral("ClassDivisionDetails"), divisionColumns(), divisions);
}

common::DbResult ClassWriter::writeFirstEntry()
{
    QList<QVariantList> classes;
    for (const ClassEntry &entry : m_save.classes)
        if (!entry.name.isEmpty())
            classes.append(classRow(entry, storedCode(entry.screenCode), entry.divisions));
    QList<QVariantList> divisions;
    for (const DivisionRow &division : m_save.divisions.rows())
        if (!division.name.trimmed().isEmpty() && onScreen(division.classCode))
            divisions.append(divisionRow(storedCode(division.classCode), division));
    return insertClassesAndDivisions(classes, divisions);
}

common::DbResult ClassWriter::readStored(const QList<int> &codes)
{
    m_stored = {};
    QVariantMap values;
    const QString in = codesIn(codes, values);
    QList<common::Statement> statements {
        { QString::fromLatin1(kStoredClassCodes).arg(in), values },
        { QString::fromLatin1(kStoredDivisions).arg(in), values },
    };
    // The table names are the constants above, never input.
    for (const char *table : kUseTables)
        statements.append(
            { QString::fromLatin1(kUsedDivisions).arg(in, QString::fromLatin1(table)), values });
    return common::readEach(
        common::gobjConnection(), statements, [this](int i, const common::Rows &row) {
            const int code = row.value(0).toInt();
            if (i == 0) {
                m_stored.classes.insert(code);
            } else if (i == 1) {
                const int division = row.value(1).toInt();
                m_stored.divisions.insert({ code, division });
                m_stored.divisionsOf[code].append({ division, row.value(2).toString() });
            } else {
                m_stored.used.insert({ code, row.value(1).toInt() });
                m_stored.usedClasses.insert(code);
                if (i == 2) // StudentClassDivision
                    m_stored.placed.insert(code);
            }
        });
}

common::DbResult ClassWriter::writeEdit(QStringList *refusedDivisions, QStringList *refusedClasses)
{
    QList<int> codes(m_save.loadedCodes.cbegin(), m_save.loadedCodes.cend());
    for (const ClassEntry &entry : m_save.classes)
        if (!entry.name.isEmpty())
            codes.append(storedCode(entry.screenCode));
    common::DbResult result = readStored(codes);
    if (!result)
        return result;

    QStringList deleteTerms;
    QVariantMap deleteValues;
    QList<QVariantList> classUpdates;
    QList<QVariantList> classInserts;
    QList<QVariantList> divisionUpdates;
    QList<QVariantList> divisionInserts;
    for (const ClassEntry &entry : m_save.classes) {
        // The divisions on the screen hang on the row's screen code; the
        // database knows the class by its stored code.
        const int screenCode = entry.screenCode;
        const int code = storedCode(screenCode);
        const QString &name = entry.name;
        // A row without a name is no class: its code was only the next free
        // one when the row was opened, and another workstation may have
        // stored a class under it since. A class this screen loaded keeps
        // its name on the screen, so this never passes over one of them.
        if (name.isEmpty())
            continue;

        QList<int> stored;
        QHash<int, QString> names;
        for (const auto &division : m_stored.divisionsOf.value(code)) {
            stored.append(division.first);
            names.insert(division.first, division.second);
        }
        const DivisionRemoval plan = PlanDivisionRemoval(
            stored, entry.oldDivisions,
            [&](int division) { return m_save.divisions.contains(screenCode, division); },
            [&](int division) {
                // Division 0 stands for the class as a whole.
                return division == 0 ? m_stored.usedClasses.contains(code)
                                     : m_stored.used.contains({ code, division });
            });
        for (int division : plan.deleted) {
            const int n = int(deleteTerms.size());
            deleteTerms << QStringLiteral("(ClassCode = :c%1 AND DivisionCode = :d%1)").arg(n);
            deleteValues.insert(QStringLiteral("c%1").arg(n), code);
            deleteValues.insert(QStringLiteral("d%1").arg(n), division);
            m_stored.divisions.remove({ code, division });
        }
        for (int division : plan.refused)
            refusedDivisions->append(name + QStringLiteral(" - ") + names.value(division));
        // A class that keeps a division in use is stored with the number of
        // divisions it really keeps.
        const int divisions = plan.refused.isEmpty() ? entry.divisions : plan.kept;
        (m_stored.classes.contains(code) ? classUpdates : classInserts)
            .append(classRow(entry, code, divisions));
        m_stored.classes.insert(code);

        for (const DivisionRow &division : m_save.divisions.divisionsOf(screenCode)) {
            const DivisionKey key { code, division.code };
            (m_stored.divisions.contains(key) ? divisionUpdates : divisionInserts)
                .append(divisionRow(code, division));
            m_stored.divisions.insert(key);
        }
    }

    const QSqlDatabase db = common::gobjConnection();
    if (!deleteTerms.isEmpty())
        result = common::execute(
            QString::fromLatin1(kDeleteDivisions).arg(deleteTerms.join(QStringLiteral(" OR "))),
            deleteValues);
    // The user who created a class stays on it: an update leaves UserCode.
    QList<QVariantList> classChanges;
    for (const QVariantList &row : std::as_const(classUpdates))
        classChanges.append(row.mid(0, 4));
    if (result)
        result = common::updateRows(db, QStringLiteral("ClassDivisionMaster"),
            { { QStringLiteral("ClassCode") } },
            { { QStringLiteral("ClassName") }, { QStringLiteral("NoOfDivisions") },
                { QStringLiteral("ClassOrder") } },
            classChanges);
    if (result)
        result = common::insertRows(
            db, QStringLiteral("ClassDivisionMaster"), classColumns(), classInserts);
    QList<QVariantList> divisionChanges;
    for (const QVariantList &row : std::as_const(divisionUpdates))
        divisionChanges.append({ row.at(0), row.at(2), row.at(1) });
    if (result)
        result = common::updateRows(db, QStringLiteral("ClassDivisionDetails"),
            { { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionCode") } },
            { { QStringLiteral("DivisionName") } }, divisionChanges);
    if (result)
        result = common::insertRows(
            db, QStringLiteral("ClassDivisionDetails"), divisionColumns(), divisionInserts);
    if (!result)
        return result;

    // Classes removed on the screen go unless a student placement uses them;
    // a class stored elsewhere since the screen was filled was never on it,
    // so it stays.
    QList<int> removed;
    result = common::readEach(
        db, { { QString::fromLatin1(kStoredClasses), {} } }, [&](int, const common::Rows &stored) {
            const int code = stored.value(0).toInt();
            if (!m_save.loadedCodes.contains(code) || onScreen(code))
                return;
            if (m_stored.placed.contains(code))
                refusedClasses->append(stored.value(1).toString());
            else
                removed.append(code);
        });
    if (!result)
        return result;
    if (!removed.isEmpty()) {
        for (const char *sql : { kDeleteClassDivisions, kDeleteClasses }) {
            QVariantMap values;
            const QString in = codesIn(removed, values);
            result = common::execute(QString::fromLatin1(sql).arg(in), values);
            if (!result)
                return result;
        }
        for (int code : std::as_const(removed))
            m_stored.classes.remove(code);
    }
    return insertMissing();
}

// Every named class and division of the screen that is not stored by now is
// inserted as on a first entry.
common::DbResult ClassWriter::insertMissing()
{
    QList<QVariantList> classes;
    for (const ClassEntry &entry : m_save.classes) {
        if (entry.name.isEmpty())
            continue;
        const int code = storedCode(entry.screenCode);
        if (m_stored.classes.contains(code))
            continue;
        classes.append(classRow(entry, code, entry.divisions));
        m_stored.classes.insert(code);
    }
    QList<QVariantList> divisions;
    for (const DivisionRow &division : m_save.divisions.rows()) {
        const int code = storedCode(division.classCode);
        const DivisionKey key { code, division.code };
        if (m_stored.divisions.contains(key) || division.name.trimmed().isEmpty()
            || !onScreen(division.classCode))
            continue;
        divisions.append(divisionRow(code, division));
        m_stored.divisions.insert(key);
    }
    return insertClassesAndDivisions(classes, divisions);
}

// Names are compared as the screen compares its rows (kClassNamesApart).
int ClassWriter::rowNamedLikeAnotherClass(common::DbResult *error) const
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kClassNames));
    QList<QPair<int, QString>> stored;
    // A name not read would let its clash by.
    const common::DbResult read = common::readRows(query, [&] {
        stored.append({ query.value(0).toInt(), query.value(1).toString() });
    });
    query.finish();
    if (!read) {
        *error = read;
        return -1;
    }
    for (int row = 0; row < m_save.classes.size(); ++row) {
        const ClassEntry &entry = m_save.classes.at(row);
        if (entry.name.isEmpty())
            continue;
        const int code = storedCode(entry.screenCode);
        for (const auto &other : std::as_const(stored))
            if (other.first != code && kClassNamesApart.same(other.second, entry.name))
                return row;
    }
    return -1;
}

} // namespace

std::optional<int> HighestClassCode(common::DbResult *error)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kHighestCode));
    if (query.lastError().isValid()) {
        *error = common::failed(query);
        return std::nullopt;
    }
    // A row that cannot be read is no answer, not "no class yet".
    const bool found = query.next();
    if (!found && query.lastError().isValid()) {
        *error = common::failed(query);
        return std::nullopt;
    }
    const int highest = found ? query.value(0).toInt() : 0;
    query.finish();
    return highest;
}

std::optional<common::ShownSet> ReadShownClasses(int *highestCode, common::DbResult *error)
{
    const std::optional<int> highest = HighestClassCode(error);
    if (!highest)
        return std::nullopt;
    *highestCode = *highest;
    return common::ShownSet::read(
        QString::fromLatin1(kShownClasses), { { QStringLiteral("highest"), *highestCode } }, error);
}

ClassSaveOutcome SaveClasses(const ClassSave &save)
{
    ClassSaveOutcome outcome;
    ClassWriter writer(save);
    // One transaction for the whole save: a failure leaves the stored
    // classes exactly as they were.
    outcome.result = common::inWriteTransaction([&]() -> common::DbResult {
        // An edit writes every class of the grid back and deletes the ones
        // taken off it: a class or division changed since it was shown
        // would be lost.
        if (save.editing) {
            const common::DbResult unchanged
                = common::StillAsShown(save.shown, QString::fromLatin1(kClassesWhat));
            if (!unchanged)
                return unchanged;
        }
        const common::DbResult allocated = writer.allocateStoredCodes();
        if (!allocated)
            return allocated;
        common::DbResult written = save.editing
            ? writer.writeEdit(&outcome.refusedDivisions, &outcome.refusedClasses)
            : writer.writeFirstEntry();
        if (!written)
            return written;
        // Checked on what the save leaves stored, so that a class stored
        // meanwhile under another code, and a removed class kept because it
        // is in use, both count.
        outcome.nameTakenRow = writer.rowNamedLikeAnotherClass(&written);
        if (!written)
            return written;
        if (outcome.nameTakenRow >= 0)
            return common::DbResult::failure(QString()); // refused: rolled back, nothing written
        return common::DbResult::ok();
    });
    if (outcome.nameTakenRow >= 0) {
        outcome.result = common::DbResult::ok();
        outcome.refusedDivisions.clear();
        outcome.refusedClasses.clear();
    }
    return outcome;
}

common::DbResult NumberClassOrders()
{
    return common::inWriteTransaction([]() -> common::DbResult {
        // The orders the user gave stay in force; only classes sharing an
        // order are told apart, by the order in which they were created.
        const QSqlDatabase db = common::gobjConnection();
        QList<QVariantList> orders;
        const common::DbResult read
            = common::readEach(db, { { QString::fromLatin1(kCodesByOrder), {} } },
                [&orders](int, const common::Rows &codes) {
                    orders.append({ codes.value(0).toInt(), int(orders.size()) + 1 });
                });
        if (!read)
            return read;
        return common::updateRows(db, QStringLiteral("ClassDivisionMaster"),
            { { QStringLiteral("ClassCode") } }, { { QStringLiteral("ClassOrder") } }, orders);
    });
}

} // namespace classes
