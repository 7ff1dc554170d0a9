/*
 * Keeps the list of exams, each with a name of up to 50 characters and a positive order of up to
 * five digits that sets the display order elsewhere. The MasterScreen base drives the screen. This
 * class supplies the list query, fills the entry boxes from a picked grid row, checks an entry,
 * and inserts, updates or deletes the ExamMaster row keyed by the picked ExamCode. Both the name
 * and the order must differ from every other exam's before a save goes ahead.
 */
#include "masters/frmexamnamemaster.h"

#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterRules.h"
#include "platform/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace masters {

namespace {

// ExamCode is the third column and is hidden by its 0 width in the grid. %1 is the name-contains
// condition, whose :search value listQuery binds.
const char kList[] = "SELECT ExamName AS \"Exam Name\", ExamOrder AS \"Exam Order\", ExamCode "
                     "FROM ExamMaster WHERE %1 "
                     "ORDER BY ExamOrder";
// The name's condition is the masters' rule (kExamNamesApart).
const char kDuplicateName[] = "SELECT count(*) FROM ExamMaster WHERE %1 AND ExamCode <> :code";
// ExamCode <> :code leaves out the exam being edited, so saving its own unchanged order does not
// count as a duplicate.
const char kDuplicateOrder[] = "SELECT count(*) FROM ExamMaster "
                               "WHERE ExamOrder = :examOrder AND ExamCode <> :code";
// ExamCode's value is chosen by insertWithNewCode, not by this class.
const char kInsert[] = "INSERT INTO ExamMaster (ExamCode, ExamName, ExamOrder, UserCode) "
                       "VALUES (:code, :name, :examOrder, :user)";
// The user who created the exam stays on it.
const char kUpdate[] = "UPDATE ExamMaster SET ExamName = :name, ExamOrder = :examOrder "
                       "WHERE ExamCode = :code";
const char kDelete[] = "DELETE FROM ExamMaster WHERE ExamCode = :code";

} // namespace

frmexamnamemaster::frmexamnamemaster(QWidget *parent)
    : MasterScreen(
        QStringLiteral("frmexamnamemaster"), QStringLiteral("Exam Name Master"), 5, parent)
{
    txtExamName = makeTextEdit(QStringLiteral("txtExamName"), 50, common::KeyFilter::AlphaNumeric);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("Exam Name :"), txtExamName);
    txtExamOrder = makeEdit(QStringLiteral("txtExamOrder"), 5, common::KeyFilter::Numeric);
    txtExamOrder->setMaximumWidth(80);
    addEntryRow(QStringLiteral("Label3"), QStringLiteral("Exam Order :"), txtExamOrder);
    auto *note = new QLabel(QStringLiteral("Note : Depending Upon The Numeric Value Given In "
                                           "'Exam Order', Exams Will Be Displayed In All Screens."),
        Frame1);
    note->setObjectName(QStringLiteral("Label4"));
    note->setWordWrap(true);
    // The note takes a new row below the entry rows and spans both columns.
    entryGrid()->addWidget(note, entryGrid()->rowCount(), 0, 1, 2);
    addButtons();

    txtExamNameSearch
        = makeTextEdit(QStringLiteral("txtExamNameSearch"), 50, common::KeyFilter::AlphaNumeric);
    // The grid widths are: name 3000 twips, order 1000 twips centred, and ExamCode hidden.
    addSearchAndGrid(txtExamNameSearch, QStringLiteral("Label1"), QStringLiteral("Exam Na&me :"),
        QStringLiteral("Search"), { { 3000 }, { 1000, Qt::AlignCenter }, { 0 } });

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This Exam Name ?");
    m_saveRefusal = screenkit::SaveRefusal::EngineText;

    chainTabOrder({ cmdNew, txtExamName, txtExamOrder, cmdSave, cmdEdit, cmdDelete, cmdCancel,
        cmdExit, txtExamNameSearch, dgdDetails });
    // Form_Load runs only after every widget, the grid and the tab chain exist.
    Form_Load();
}

QSqlQuery frmexamnamemaster::listQuery(const QString &searchText)
{
    return common::prepared(
        QString::fromLatin1(kList).arg(common::nameContains(QStringLiteral("ExamName"))),
        { { "search", common::containsPattern(searchText) } });
}

void frmexamnamemaster::showPicked(int row)
{
    // Values are read by column alias, matching the AS names in kList.
    txtExamName->setText(gridValue(row, QStringLiteral("Exam Name")).toString());
    txtExamOrder->setText(gridValue(row, QStringLiteral("Exam Order")).toString());
}

int frmexamnamemaster::examOrder() const
{
    // At most five digits: zeros only or nothing count as no order.
    return txtExamOrder->text().toInt();
}

bool frmexamnamemaster::checkEntry()
{
    // The checks run in order: the name is required, then the order, then the name's uniqueness,
    // then the order's uniqueness. The first failure stops the rest.
    if (!requireText(txtExamName, QString::fromLatin1(masters::kExamNameRequired.refusal)))
        return false;
    // toInt gives 0 for an empty box, so an empty box, "0" and "00000" are all refused here. For
    // example, "007" gives 7 and passes.
    if (examOrder() <= 0) {
        platform::MsgBox(QStringLiteral("Enter Exam Order"));
        txtExamOrder->setFocus();
        return false;
    }
    const common::KeptApartNames &names = masters::kExamNamesApart;
    // The name is compared through ComparedName and the masters' shared rule, so names that rule
    // treats as the same clash. Because of &&, a duplicate name stops the check before the order
    // is looked at.
    return isUnique(QString::fromLatin1(kDuplicateName)
                        .arg(names.sameInStatement(QStringLiteral("name"))),
               { { "name", common::ComparedName(txtExamName->text()) }, { "code", pickedCode() } },
               QString::fromLatin1(names.refusal), txtExamName,
               QStringLiteral("ExamMaster_ExamName"))
        && isUnique(QString::fromLatin1(kDuplicateOrder),
            { { "examOrder", examOrder() }, { "code", pickedCode() } },
            QStringLiteral("Exam Order Already Exists"), txtExamOrder,
            QStringLiteral("ExamMaster.ExamOrder"));
}

common::DbResult frmexamnamemaster::writeEntry(bool editing)
{
    // The name is saved trimmed, on both insert and update.
    const QString name = txtExamName->text().trimmed();
    // Editing updates only the name and order; UserCode keeps the value written on insert.
    if (editing)
        return common::execute(QString::fromLatin1(kUpdate),
            { { "name", name }, { "examOrder", examOrder() }, { "code", pickedCode() } }, true);
    // A new exam gets its code from insertWithNewCode and records the current user.
    return insertWithNewCode(QStringLiteral("ExamMaster"), QStringLiteral("ExamCode"),
        QString::fromLatin1(kInsert),
        { { "name", name }, { "examOrder", examOrder() }, { "user", common::gintUserCode } });
}

common::DbResult frmexamnamemaster::deleteEntry()
{
    return common::execute(QString::fromLatin1(kDelete), { { "code", pickedCode() } });
}

} // namespace masters
