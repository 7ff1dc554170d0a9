#pragma once

#include "common/SavedTextRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rules of the class and division entry that hold apart from the screen:
// default division names, the class-order shift, the checks before a save,
// which stored divisions a save may remove, and the order repair.
namespace classes {

// The texts the class entry requires, and the names it keeps apart: a
// class's name from the other classes', and a division's name from the
// other divisions' of its class.
inline constexpr common::RequiredText kClassNameRequired { "ClassDivisionMaster", "ClassName",
    "Class Name Should Not Be Empty" };
// Said with the class's name after it.
inline constexpr common::RequiredText kDivisionNameRequired { "ClassDivisionDetails",
    "DivisionName", "Enter Division Name To Class" };
inline constexpr common::KeptApartNames kClassNamesApart { "ClassDivisionMaster", "", "ClassName",
    common::NameComparison::Trimmed, false, "Class Name Already Exists" };
inline constexpr common::KeptApartNames kDivisionNamesApart { "ClassDivisionDetails", "ClassCode",
    "DivisionName", common::NameComparison::Trimmed, false, "Division Name Already Exists" };

// A class grid holds at most this many classes, both typed and loaded.
constexpr int kMaxClassRows = 98;

// A, B, ... Z, AA ... AZ, BA ... BZ, CA ... CU for positions 1 to 99.
QString DefaultDivisionName(int position);

// The whole-number value of a grid cell (0 for an empty or non-numeric text).
int CellNumber(const QString &text);

// The order typed in row `current` (0-based) pushes every other row whose
// order is at least as high one further down, in grid row order: the moved
// rows get o + 1, o + 2, ... Orders below o and blank orders stay. Running it
// again on its own result changes nothing.
void ShiftClassOrders(QStringList &orders, int current);

// The largest order plus one (1 for none).
int NextClassOrder(const QStringList &orders);

// Whether two classes share an order (whole-number values).
bool HasSharedClassOrder(const QList<int> &orders);

// One row of the class grid as the save reads it.
struct ClassRow
{
    QString name; // as stored in the cell (trimmed when written)
    QString divisions; // number of divisions as typed
    QString order; // class order as typed
    int classCode = 0;
};

// One division held while the screen is open.
struct DivisionRow
{
    int classCode = 0;
    QString name;
    int code = 0;
};

// The divisions of every class while the user edits: what Save writes.
class DivisionStore
{
public:
    void clear() { m_rows.clear(); }
    void append(const DivisionRow &row) { m_rows.append(row); }
    const QList<DivisionRow> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // The divisions of one class, lowest code first.
    QList<DivisionRow> divisionsOf(int classCode) const;
    bool contains(int classCode, int code) const;
    void removeClass(int classCode);
    // Replaces the class's divisions by `count` divisions with default names.
    void setDefaultDivisions(int classCode, int count);
    // Renames one division; false when the store does not hold it.
    bool rename(int classCode, int code, const QString &name);

private:
    QList<DivisionRow> m_rows;
};

// Which editor a refused save puts on which row (0-based).
enum class ClassColumn { Name = 1, Divisions = 2, Order = 3 };

struct ClassRefusal
{
    QString message;
    int row = 0;
    ClassColumn column = ClassColumn::Name;
};

// The checks before a save, in their order; the first that fails.
std::optional<ClassRefusal> CheckClassEntry(
    const QList<ClassRow> &rows, const DivisionStore &store);

// What a save does with the stored divisions of one class, walked from the
// highest code down: a division no longer on the screen is deleted while
// nothing uses it; the first one in use stays, and so does every one below
// it, so the codes stay 1..kept.
struct DivisionRemoval
{
    QList<int> deleted; // codes to delete, highest first
    QList<int> refused; // codes in use that stopped the walk
    int kept = 0; // the number of divisions the class keeps
};

DivisionRemoval PlanDivisionRemoval(const QList<int> &storedCodesHighestFirst, int loadedCount,
    const std::function<bool(int)> &onScreen, const std::function<bool(int)> &inUse);

} // namespace classes
