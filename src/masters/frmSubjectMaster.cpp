/*
 * Runs the subject master on MasterScreen: each subject has a name and a letters-only short name.
 * The constructor builds both entry fields, the search field over a three-column grid, and the tab
 * chain. It then loads the screen. The base calls the overridden hooks to build the list query,
 * show a picked row, check an entry, write it as insert or update, and delete it. checkEntry
 * strips spaces from the short name before testing both names for duplicates, and writeEntry saves
 * the field's text as it then stands.
 */
#include "masters/frmSubjectMaster.h"

#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterRules.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace masters {

namespace {

// The statement ends at "ORDER BY " because listQuery appends the name ordering before filling %1.
const char kList[] = "SELECT SubjectName AS \"Subject Name\", SubjectShortName AS \"Short Name\", "
                     "SubjectCode FROM SubjectMaster "
                     "WHERE %1 "
                     "ORDER BY ";
// A name is compared with names and a short name with short names, each by
// the masters' rule (kSubjectNamesApart, kSubjectShortNamesApart).
const char kDuplicate[] = "SELECT count(*) FROM SubjectMaster "
                          "WHERE (%1 OR %2) AND SubjectCode <> :code";
// UserCode is set only here, so it keeps the creating user.
const char kInsert[] = "INSERT INTO SubjectMaster (SubjectCode, SubjectName, SubjectShortName, "
                       "UserCode) VALUES (:code, :name, :short, :user)";
// The user who created the subject stays on it.
const char kUpdate[] = "UPDATE SubjectMaster SET SubjectName = :name, SubjectShortName = :short "
                       "WHERE SubjectCode = :code";
// Deletes by the picked subject's code.
const char kDelete[] = "DELETE FROM SubjectMaster WHERE SubjectCode = :code";

} // namespace

frmSubjectMaster::frmSubjectMaster(QWidget *parent)
    : MasterScreen(QStringLiteral("frmSubjectMaster"), QStringLiteral("Subject Master"), 6, parent)
{
    txtSubjectName
        = makeTextEdit(QStringLiteral("txtSubjectName"), 25, common::KeyFilter::AlphaNumeric);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("Subject Name :"), txtSubjectName);
    // Letters only: the short name becomes part of column names elsewhere.
    txtSubjectShort = makeLettersEdit(QStringLiteral("txtSubjectShort"), 6);
    // The short name takes at most 6 letters, so the field is kept narrow.
    txtSubjectShort->setMaximumWidth(80);
    addEntryRow(QStringLiteral("Label1"), QStringLiteral("Short Name :"), txtSubjectShort);
    addButtons();

    txtSubjectNameSearch
        = makeTextEdit(QStringLiteral("txtSubjectNameSearch"), 25, common::KeyFilter::AlphaNumeric);
    // There is one width per column of kList: subject name, short name, then SubjectCode.
    addSearchAndGrid(txtSubjectNameSearch, QStringLiteral("Label3"),
        QStringLiteral("S&ubject Name :"), QStringLiteral("Search"), { { 3900 }, { 1000 }, { 0 } });

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This Subject Name ?");
    m_saveRefusal = screenkit::SaveRefusal::EngineText;
    m_focusAfterEdit = txtSubjectName;

    chainTabOrder({ cmdNew, txtSubjectName, txtSubjectShort, cmdSave, cmdEdit, cmdDelete, cmdCancel,
        cmdExit, txtSubjectNameSearch, dgdDetails });
    Form_Load();
}

QSqlQuery frmSubjectMaster::listQuery(const QString &searchText)
{
    // The ordering is appended first, and only then is %1 replaced with the name condition.
    const QString list
        = QString::fromLatin1(kList) + common::dialect::nameOrder(QStringLiteral("SubjectName"));
    return common::prepared(list.arg(common::nameContains(QStringLiteral("SubjectName"))),
        { { "search", common::containsPattern(searchText) } });
}

void frmSubjectMaster::showPicked(int row)
{
    txtSubjectName->setText(gridValue(row, QStringLiteral("Subject Name")).toString());
    txtSubjectShort->setText(gridValue(row, QStringLiteral("Short Name")).toString());
}

bool frmSubjectMaster::checkEntry()
{
    // Both fields must be filled, name first; the first empty one stops the check.
    if (!requireText(txtSubjectName, QString::fromLatin1(masters::kSubjectNameRequired.refusal))
        || !requireText(
            txtSubjectShort, QString::fromLatin1(masters::kSubjectShortNameRequired.refusal)))
        return false;
    // Spaces are removed from the short name, and the field is updated to match. For example, "Ma
    // th" becomes "Math" before both the duplicate test and the save.
    txtSubjectShort->setText(txtSubjectShort->text().remove(QLatin1Char(' ')));
    // The focus stays where it was.
    return isUnique(
        QString::fromLatin1(kDuplicate)
            .arg(masters::kSubjectNamesApart.sameInStatement(QStringLiteral("name")),
                masters::kSubjectShortNamesApart.sameInStatement(QStringLiteral("short"))),
        { { "name", common::ComparedName(txtSubjectName->text()) },
            { "short", common::ComparedName(txtSubjectShort->text()) }, { "code", pickedCode() } },
        QString::fromLatin1(masters::kSubjectNamesApart.refusal), nullptr);
}

common::DbResult frmSubjectMaster::writeEntry(bool editing)
{
    // The name is trimmed here, but the short name is not, since checkEntry has already stripped
    // its spaces.
    const QString name = txtSubjectName->text().trimmed();
    const QString shortName = txtSubjectShort->text();
    if (editing)
        return common::execute(QString::fromLatin1(kUpdate),
            { { "name", name }, { "short", shortName }, { "code", pickedCode() } }, true);
    return insertWithNewCode(QStringLiteral("SubjectMaster"), QStringLiteral("SubjectCode"),
        QString::fromLatin1(kInsert),
        { { "name", name }, { "short", shortName }, { "user", common::gintUserCode } });
}

common::DbResult frmSubjectMaster::deleteEntry()
{
    // Deletes the row of the picked code.
    return common::execute(QString::fromLatin1(kDelete), { { "code", pickedCode() } });
}

} // namespace masters
