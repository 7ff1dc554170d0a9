/*
 * Holds the class-and-division grid rules that work on plain values and not on widgets.
 * DivisionStore keeps every class's divisions in one flat list while the screen is open.
 * CheckClassEntry reads the class rows together with that store and returns the first refusal in a
 * fixed order. The order helpers read the grid's text cells through CellNumber, so a blank or
 * non-numeric cell counts as 0. PlanDivisionRemoval decides deletions from onScreen and inUse
 * callbacks, which leaves the lookups to the caller.
 */
#include "classes/ClassDivisionRules.h"

#include "common/modScorelens.h"

#include <QSet>

#include <algorithm>

namespace classes {

QString DefaultDivisionName(int position)
{
    // Each band maps its first position to code 65 ('A'): 1 gives A, 27 gives AA, 53 gives BA, 79
    // gives CA and 99 gives C plus code 85, CU. Any position outside 1..99, including 0 and
    // negatives, gets an empty name.
    if (position >= 1 && position <= 26)
        return QString(QChar(64 + position));
    if (position >= 27 && position <= 52)
        return QStringLiteral("A") + QChar(38 + position);
    if (position >= 53 && position <= 78)
        return QStringLiteral("B") + QChar(12 + position);
    if (position >= 79 && position <= 99)
        return QStringLiteral("C") + QChar(position - 14);
    return QString();
}

int CellNumber(const QString &text)
{
    return static_cast<int>(common::LeadingNumber(text));
}

void ShiftClassOrders(QStringList &orders, int current)
{
    // An out-of-range row, or a typed order of 0 (blank or non-numeric), leaves every cell
    // unchanged.
    if (current < 0 || current >= orders.size())
        return;
    const int typed = CellNumber(orders.at(current));
    if (typed == 0)
        return;
    // Example: orders 1, 2, 3, 2 with row 3 just typed as 2. Row 1 (2 ≥ 2) becomes 3 and row 2
    // becomes 4, giving 1, 3, 4, 2. The new numbers follow grid position, not the old values.
    int next = typed;
    for (int i = 0; i < orders.size(); ++i) {
        // Blank cells stay blank. A nonblank non-numeric cell reads as 0, which is below any typed
        // order, so it also stays.
        if (i == current || orders.at(i).trimmed().isEmpty())
            continue;
        if (CellNumber(orders.at(i)) >= typed)
            orders[i] = QString::number(++next);
    }
}

int NextClassOrder(const QStringList &orders)
{
    // Starting at 0 makes an empty or all-blank list give 1.
    int highest = 0;
    for (const QString &order : orders)
        highest = std::max(highest, CellNumber(order));
    return highest + 1;
}

bool HasSharedClassOrder(const QList<int> &orders)
{
    QSet<int> seen;
    for (int order : orders) {
        if (seen.contains(order))
            return true;
        seen.insert(order);
    }
    return false;
}

QList<DivisionRow> DivisionStore::divisionsOf(int classCode) const
{
    QList<DivisionRow> out;
    for (const DivisionRow &row : m_rows)
        if (row.classCode == classCode)
            out.append(row);
    std::sort(out.begin(), out.end(),
        [](const DivisionRow &a, const DivisionRow &b) { return a.code < b.code; });
    return out;
}

bool DivisionStore::contains(int classCode, int code) const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
        [&](const DivisionRow &row) { return row.classCode == classCode && row.code == code; });
}

void DivisionStore::removeClass(int classCode)
{
    m_rows.removeIf([classCode](const DivisionRow &row) { return row.classCode == classCode; });
}

void DivisionStore::setDefaultDivisions(int classCode, int count)
{
    // Old divisions go first, so a count of 0 or less leaves the class with none; otherwise the
    // new codes run 1..count.
    removeClass(classCode);
    for (int k = 1; k <= count; ++k)
        m_rows.append({ classCode, DefaultDivisionName(k), k });
}

bool DivisionStore::rename(int classCode, int code, const QString &name)
{
    // Only the first row matching class and code is renamed.
    for (DivisionRow &row : m_rows) {
        if (row.classCode == classCode && row.code == code) {
            row.name = name;
            return true;
        }
    }
    return false;
}

std::optional<ClassRefusal> CheckClassEntry(const QList<ClassRow> &rows, const DivisionStore &store)
{
    // Each check scans every row before the next check begins. For example, a repeated name in the
    // last row is reported ahead of a blank name in the first row.
    const int n = rows.size();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (kClassNamesApart.same(rows.at(i).name, rows.at(j).name))
                return ClassRefusal { QString::fromLatin1(kClassNamesApart.refusal), i,
                    ClassColumn::Name };

    for (int i = 0; i < n; ++i)
        if (common::IsBlank(rows.at(i).name) && CellNumber(rows.at(i).divisions) > 0)
            return ClassRefusal { QString::fromLatin1(kClassNameRequired.refusal), i,
                ClassColumn::Name };

    for (int i = 0; i < n; ++i)
        if (!rows.at(i).name.trimmed().isEmpty() && CellNumber(rows.at(i).divisions) == 0)
            return ClassRefusal { QStringLiteral("Each Class Should Have Atleast One Division"), i,
                ClassColumn::Divisions };

    for (int i = 0; i < n; ++i) {
        // Unnamed rows skip the order checks. A repeated order is also reported on the earlier of
        // the two rows.
        if (rows.at(i).name.trimmed().isEmpty())
            continue;
        const int order = CellNumber(rows.at(i).order);
        if (order == 0)
            return ClassRefusal { QStringLiteral("Class Order Should Not Be Empty"), i,
                ClassColumn::Order };
        for (int j = i + 1; j < n; ++j)
            if (!rows.at(j).name.trimmed().isEmpty() && CellNumber(rows.at(j).order) == order)
                return ClassRefusal { QStringLiteral("Class Order Already Exists"), i,
                    ClassColumn::Order };
    }

    if (store.isEmpty())
        return ClassRefusal { QStringLiteral("Enter Class-Division Details"), 0,
            ClassColumn::Name };

    for (const DivisionRow &division : store.rows()) {
        // Divisions under class code 0 or below are never checked for a name.
        if (!common::IsBlank(division.name) || division.classCode <= 0)
            continue;
        int row = 0;
        while (row < n && rows.at(row).classCode != division.classCode)
            ++row;
        // When no grid row has the division's class code, the refusal goes to row 0 and the
        // message ends with an empty name.
        const QString name = row < n ? rows.at(row).name : QString();
        return ClassRefusal { QString::fromLatin1(kDivisionNameRequired.refusal) + QLatin1Char(' ')
                + name,
            row < n ? row : 0, ClassColumn::Divisions };
    }
    return std::nullopt;
}

DivisionRemoval PlanDivisionRemoval(const QList<int> &storedCodesHighestFirst, int loadedCount,
    const std::function<bool(int)> &onScreen, const std::function<bool(int)> &inUse)
{
    DivisionRemoval plan;
    // kept starts at the loaded count and drops by one for each deletion.
    plan.kept = loadedCount;
    bool deletable = true;
    // Example: codes 4, 3, 2, 1 with 1 and 2 on screen and 3 in use. Code 4 is deleted, code 3 is
    // refused and stops deletion, and 2 and 1 stay, so kept is 4 − 1 = 3. Off-screen codes passed
    // over after a refusal go into neither list.
    for (int code : storedCodesHighestFirst) {
        if (onScreen(code)) {
            // A code still on screen makes the codes below it deletable again.
            deletable = true;
        } else if (deletable && !inUse(code)) {
            plan.deleted.append(code);
            --plan.kept;
        } else if (deletable) {
            plan.refused.append(code);
            deletable = false;
        }
    }
    return plan;
}

} // namespace classes
