/*
 * Builds the fixed rights catalogue from a table of menu entries, and maps between catalogue nodes
 * and stored rows of form name and letter. Each table entry becomes one node, followed directly by
 * one node for each listed button suffix, whose key is the entry's key plus that suffix. A node's
 * position is its 1-based index in that list, which is built once on first use. RightLetterOfKey
 * reads a node's letter from the ending of its key. RowOfNode turns a ticked node into the row
 * stored for it, and PositionOfRow runs the same mapping backwards to find the node a stored row
 * ticks.
 */
#include "security/RightsCatalogueRules.h"

#include <QHash>

namespace security {

namespace {

// A menu group or menu item and the suffixes of its guarded buttons.
struct Entry
{
    const char *key;
    const char *caption;
    // Key of the enclosing group or item; an empty string makes the entry a root of the tree.
    const char *parent;
    const char *buttons; // blank-separated key suffixes
};

// clang-format off
const Entry kEntries[] = {
    {"Masters", "Masters", "", ""},
    {"frmMasStateMaster", "State Master", "Masters", "New Edit Delete"},
    {"frmMasCityMaster", "City Master", "Masters", "New Edit Delete"},
    {"frmMasBloodGroupMaster", "Blood Group Master", "Masters", "New Edit Delete"},
    {"frmMasSchoolSetup", "SchoolSetUp", "Masters", "New Edit"},
    {"frmMasClassSectionEntry", "Class&Section Details", "Masters", "New Edit"},
    {"frmSubjectMaster", "Subject Master", "Masters", "New Edit Delete"},
    {"frmSalutationMaster", "Salutation Master", "Masters", "New Edit Delete"},
    {"frmTeacherMaster", "Teacher Master", "Masters", "New Edit Delete"},
    {"frmexamnamemaster", "ExamName Master", "Masters", "New Edit Delete"},
    {"frmMasAcademicYearSetup", "AcademicYear SetUp", "Masters", "New Edit Delete"},
    {"frmMasAcademicYearChange", "AcademicYear Change", "Masters", "Save"},
    {"frmMasStudentMaster", "Student Master", "Masters", "New Edit Delete"},
    {"frmMasStudentAdmissionEntry", "Student Admission Entry", "Masters", "New Edit Delete"},
    {"frmMasStudentRelievingMaster", "Student Releving Entry", "Masters", "New Edit Delete"},
    {"Transactions", "Transactions", "", ""},
    {"frmClassSubjectTeacher", "ClassWise Subject - Teacher - Mark Entry", "Transactions",
     "New Edit Delete"},
    {"frmClassSubjectTeacherTransfer", "ClassWise Subject - Teacher - Mark Entry - Copy",
     "Transactions", "New Edit"},
    {"frmClassRankSetup", "ClassWise Rank - Grade Setup", "Transactions", "New Edit Delete"},
    {"frmClassRankTransferSetup", "ClassWise Rank - Grade Setup - Copy", "Transactions",
     "New Edit"},
    {"frmexammarkentry", "ClassWise Mark Entry", "Transactions", "New Edit Delete"},
    {"frmpromotionentry", "Promotion Entry", "Transactions", "New Edit"},
    {"Reports", "Reports", "", ""},
    {"frmRankCalculation", "Rank List Preparation", "Reports", "Export"},
    {"SubjectAverage", "Subject Average", "Reports", ""},
    {"frmclassdivisionsubjectavg", "Based On Class - Division", "SubjectAverage", "Export"},
    {"frmdivisionsubjectexamavg", "Based On Exam(s)", "SubjectAverage", "Export"},
    {"StudentMarkComparision", "Student Mark Comparison", "Reports", ""},
    {"frmstudentexamavg", "Based On Exam(s)", "StudentMarkComparision", "Export"},
    {"frmstudentyearlyexamavg", "Based On Academic Year(s)", "StudentMarkComparision", "Export"},
    {"StudentsList", "Students List", "Reports", ""},
    {"frmstudentslistbelow", "Below Class Average", "StudentsList", "Export"},
    {"frmstudentslistabove", "Above Class Average", "StudentsList", "Export"},
    {"frmRankCardPrinting", "Rank Card Printing", "Reports", "Export"},
    {"frmrptClassList", "Class List", "Reports", "Export"},
    {"frmrptClassSubjectTeacher", "Classwise Subject - Teacher - Mark Report", "Reports", "Export"},
    {"ToolsMenu", "Utilities", "", ""},
    {"frmUtilUserMaster", "User Master", "ToolsMenu", "New Edit Delete"},
    {"frmUtilUserPrivileges", "User Privileges", "ToolsMenu", "New Edit"},
    {"frmUtilApplicationDateSetup", "Application Date Setup", "ToolsMenu", "Add Del"},
    {"frmUtilApplicationDateChange", "Application Date Change", "ToolsMenu", "Save"},
    {"frmUtilBackupRestore", "Database Backup / Database Restore", "ToolsMenu", ""},
    {"frmCompactDatabase", "Compress Database Size", "ToolsMenu", ""},
    {"frmUtilOptions", "Options", "ToolsMenu", ""},
};
// clang-format on

const char kDateSetupAdd[] = "frmUtilApplicationDateSetupAdd";
// The Del button's key ends in none of the suffixes tested for letters, so RightLetterOfKey and
// PositionOfRow match it, and its Add sibling, as whole keys.
const char kDateSetupDel[] = "frmUtilApplicationDateSetupDel";

// Example: the first two entries give Masters at position 1, frmMasStateMaster at 2, and its New,
// Edit and Delete buttons at 3, 4 and 5, so a parent always comes before its buttons.
QList<RightNode> buildCatalogue()
{
    QList<RightNode> nodes;
    for (const Entry &entry : kEntries) {
        const QString key = QString::fromLatin1(entry.key);
        nodes.append(
            { key, QString::fromLatin1(entry.caption), QString::fromLatin1(entry.parent) });
        const QStringList suffixes
            = QString::fromLatin1(entry.buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &suffix : suffixes) {
            // Only the caption changes for Del; the key keeps Del, because the letter lookup
            // matches the whole key frmUtilApplicationDateSetupDel.
            const QString caption
                = suffix == QLatin1String("Del") ? QStringLiteral("Delete") : suffix;
            nodes.append({ key + suffix, caption, key });
        }
    }
    return nodes;
}

const QHash<QString, int> &positionsByKey()
{
    // Built once, on first call, from RightsCatalogue, so positions always follow its order; if a
    // key were repeated, the later position would win, because insert overwrites.
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> out;
        const QList<RightNode> &nodes = RightsCatalogue();
        for (int i = 0; i < nodes.size(); ++i)
            out.insert(nodes.at(i).key, i + 1);
        return out;
    }();
    return positions;
}

} // namespace

const QList<RightNode> &RightsCatalogue()
{
    // Built on first call and shared afterwards; every position, and the tree built from it,
    // depends on this one list.
    static const QList<RightNode> nodes = buildCatalogue();
    return nodes;
}

QStringList KeyRightKeys()
{
    return { QString::fromLatin1(kToolsMenuKey), QString::fromLatin1(kPrivilegesScreenKey),
        QString::fromLatin1(kPrivilegesNewKey), QString::fromLatin1(kPrivilegesEditKey) };
}

// Example: frmMasStateMasterNew gives N, frmMasStateMasterDelete gives X and
// frmRankCalculationExport gives P; a group or item key such as frmUtilOptions matches no ending
// and gives D, the open right.
QString RightLetterOfKey(const QString &key)
{
    // First match wins, in this order: "frmUtilApplicationDateChangeSave"
    // is a Save, and a key ending in "Delete" is tested only after the rest.
    static const struct
    {
        const char *suffix;
        const char *letter;
    } endings[] = { { "New", "N" }, { "Edit", "E" }, { "Backup", "B" }, { "Restor", "R" },
        { "Save", "S" } };
    for (const auto &ending : endings)
        if (key.endsWith(QLatin1String(ending.suffix)))
            return QString::fromLatin1(ending.letter);
    // The two date setup buttons match as whole keys with surrounding blanks trimmed, while the
    // suffix tests use the key as given.
    const QString trimmed = key.trimmed();
    if (trimmed == QLatin1String(kDateSetupAdd))
        return QStringLiteral("A");
    if (trimmed == QLatin1String(kDateSetupDel))
        return QStringLiteral("M");
    if (key.endsWith(QLatin1String("Export")))
        return QStringLiteral("P");
    if (key.endsWith(QLatin1String("Delete")))
        return QStringLiteral("X");
    return QStringLiteral("D");
}

RightRow RowOfNode(const RightNode &node)
{
    const QString letter = RightLetterOfKey(node.key);
    // Example: the node frmMasCityMasterEdit, whose parent is frmMasCityMaster, stores
    // {frmMasCityMaster, E}; the open node frmMasCityMaster stores {frmMasCityMaster, D}.
    return { letter == QLatin1String("D") ? node.key : node.parent, letter };
}

// Inverts RowOfNode: the letter picks a suffix that is appended to the form name, so
// {frmMasCityMaster, E} finds frmMasCityMasterEdit. A and M ignore the form name and name the date
// setup buttons directly. A letter with no suffix gives 0, and so does a key absent from the
// catalogue, such as any B or R row here.
int PositionOfRow(const RightRow &row)
{
    static const QHash<QString, QString> suffixes { { "N", "New" }, { "E", "Edit" },
        { "X", "Delete" }, { "S", "Save" }, { "P", "Export" }, { "B", "Backup" },
        { "R", "Restor" } };
    QString key;
    if (row.letter == QLatin1String("D"))
        key = row.formName;
    else if (row.letter == QLatin1String("A"))
        key = QString::fromLatin1(kDateSetupAdd);
    else if (row.letter == QLatin1String("M"))
        key = QString::fromLatin1(kDateSetupDel);
    else if (suffixes.contains(row.letter))
        key = row.formName + suffixes.value(row.letter);
    else
        return 0;
    return positionsByKey().value(key, 0);
}

} // namespace security
