/*
 * Shows the students of one class in the ticked divisions of the current academic year, by
 * admission number or by name, in a two-column grid, and exports that grid as the class list. The
 * class combo fills the division check list. A change of class, of a division tick or of the order
 * empties the grid and turns Export off, so only a list that matches the current choice can be
 * exported. View checks the choice, runs one query with a placeholder per ticked division, and
 * turns Export on only when rows came back. m_quiet silences the division list's change handler
 * while the screen itself fills or empties the list, and mblnSkipDivisionSelectAll lets an untick
 * made by hand clear Select All without unticking the other divisions.
 */
#include "reports/frmrptClassList.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "reports/ReportWidgets.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

// The grid's widths, in pixels for the program's twelve twips.
constexpr int kAdmissionWidth = 100; // 1200
// Width of the name column while the grid holds no list; it is restored by twoColumns, Select All
// and Cancel.
constexpr int kNameWidthEmpty = 275; // 3300
// Width of the name column once View has filled the grid; the grid's minimum width is sized from
// it.
constexpr int kNameWidthShown = 292; // 3500

} // namespace

frmrptClassList::frmrptClassList(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmrptClassList"), parent)
{
    setWindowTitle(QStringLiteral("Class  List"));
    setHelpTopic(29);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    buildSelectionFrame(layout);
    buildViewButton(layout);
    buildGrid(layout);
    buildButtons(layout);

    // Tab runs through the selection controls in screen order, then View and the button strip.
    setTabOrder(cboClass, Lstdivision);
    setTabOrder(Lstdivision, chkSelectAll);
    setTabOrder(chkSelectAll, optAdmissionOrder);
    setTabOrder(optAdmissionOrder, optAlphabeticalOrder);
    setTabOrder(optAlphabeticalOrder, cmdView);
    setTabOrder(cmdView, cmdExport);
    setTabOrder(cmdExport, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // Export stays off until View has filled the grid with at least one student.
    cmdExport->setEnabled(false);
    LoadClasses();
    resize(720, 560);
}

// ---- Building the screen ------------------------------------------------------------

void frmrptClassList::buildSelectionFrame(QVBoxLayout *layout)
{
    auto *fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("Frame1"));
    auto *selection = new QGridLayout(fraMain);
    selection->setHorizontalSpacing(14);
    auto *classLabel = new QLabel(QStringLiteral("Class  :"), fraMain);
    classLabel->setObjectName(QStringLiteral("Label1"));
    cboClass = new QComboBox(fraMain);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(100);
    auto *divisionLabel = new QLabel(QStringLiteral("Division :"), fraMain);
    divisionLabel->setObjectName(QStringLiteral("Label2"));
    // LoadDivisionList adds the items, each with the division's name as its text and its code
    // alongside.
    Lstdivision = reports::makeCheckList(QStringLiteral("Lstdivision"), fraMain);
    Lstdivision->setMinimumWidth(120);
    Lstdivision->setFixedHeight(110);
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), fraMain);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    selection->addWidget(classLabel, 0, 0, Qt::AlignTop);
    selection->addWidget(cboClass, 0, 1, Qt::AlignTop);
    selection->addWidget(divisionLabel, 0, 2, Qt::AlignTop);
    selection->addWidget(Lstdivision, 0, 3);
    selection->addWidget(chkSelectAll, 1, 3);

    auto *orderFrame = new QGroupBox(QStringLiteral("Order"), fraMain);
    orderFrame->setObjectName(QStringLiteral("Frame2"));
    auto *orders = new QVBoxLayout(orderFrame);
    optAdmissionOrder = new QRadioButton(QStringLiteral("Admission No. Order"), orderFrame);
    optAdmissionOrder->setObjectName(QStringLiteral("optAdmissionOrder"));
    optAlphabeticalOrder = new QRadioButton(QStringLiteral("Alphabetical Order"), orderFrame);
    optAlphabeticalOrder->setObjectName(QStringLiteral("optAlphabeticalOrder"));
    // Alphabetical order is the default, both here and after Cancel.
    optAlphabeticalOrder->setChecked(true);
    orders->addWidget(optAdmissionOrder);
    orders->addWidget(optAlphabeticalOrder);
    selection->addWidget(orderFrame, 0, 4, 2, 1, Qt::AlignTop);
    selection->setColumnStretch(5, 1);
    layout->addWidget(fraMain);
}

void frmrptClassList::buildViewButton(QVBoxLayout *layout)
{
    cmdView = screenkit::makeButton(QStringLiteral("cmdView"), QStringLiteral("&View"), this);
    auto *viewRow = new QHBoxLayout;
    viewRow->addStretch();
    viewRow->addWidget(cmdView);
    layout->addLayout(viewRow);
}

void frmrptClassList::buildGrid(QVBoxLayout *layout)
{
    // The grid starts as one empty row under the two headed columns, and every clear leaves that
    // single empty row.
    msgDetails = new QTableWidget(1, 2, this);
    msgDetails->setObjectName(QStringLiteral("msgDetails"));
    msgDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgDetails->setSelectionMode(QAbstractItemView::NoSelection);
    msgDetails->verticalHeader()->setVisible(false);
    msgDetails->setHorizontalHeaderLabels(
        { QStringLiteral("Admission.No."), QStringLiteral("Student Name") });
    msgDetails->setColumnWidth(0, kAdmissionWidth);
    msgDetails->setColumnWidth(1, kNameWidthEmpty);
    msgDetails->setMinimumSize(kAdmissionWidth + kNameWidthShown + 30, 300);
    screenkit::makeGridReadable(msgDetails);
    layout->addWidget(msgDetails, 1);
}

void frmrptClassList::buildButtons(QVBoxLayout *layout)
{
    // Export, Cancel and Exit come from the shared report strip, and Exit is also set as the
    // form's cancel button.
    const reports::ReportButtons strip = reports::makeReportButtons(this);
    QGroupBox *Frame4 = strip.frame;
    cmdExport = strip.cmdExport;
    cmdCancel = strip.cmdCancel;
    cmdExit = strip.cmdExit;
    layout->addWidget(Frame4);
    setCancelButton(cmdExit);
}

void frmrptClassList::connectHandlers()
{
    connect(cboClass, &QComboBox::currentIndexChanged, this, &frmrptClassList::cboClass_Click);
    connect(chkSelectAll, &QCheckBox::toggled, this, &frmrptClassList::chkSelectAll_Click);
    // Changes made while m_quiet is set come from the screen filling or emptying the list, so they
    // skip the handler.
    connect(Lstdivision, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_quiet)
            Lstdivision_Click(item);
    });
    for (QRadioButton *option : { optAdmissionOrder, optAlphabeticalOrder })
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // A change of order emits toggled on both buttons, one off and one on; reacting only
            // to the one turned on clears the grid once.
            if (!on)
                return;
            ClearGrid(msgDetails);
            twoColumns();
        });
    connect(cmdView, &QPushButton::clicked, this, &frmrptClassList::cmdView_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmrptClassList::cmdExport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmrptClassList::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmrptClassList::cmdExit_Click);
}

bool frmrptClassList::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

void frmrptClassList::LoadClasses()
{
    QSqlQuery query = classes::ClassList();
    // On a query error the combo is not filled and the error is shown.
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return;
    }
    screenkit::fillList(cboClass, std::move(query), true);
}

void frmrptClassList::LoadDivisionList()
{
    QSqlQuery query
        = classes::DivisionList(screenkit::boundCode(cboClass), classes::DivisionOrder::Code);
    // Quiet, so that rebuilding the list does not run Lstdivision_Click for each item added.
    m_quiet = true;
    Lstdivision->clear();
    if (!screenkit::readRowsOrTell(query, [&] {
            reports::addCheckItem(Lstdivision, query.value(1).toString(), query.value(0).toInt());
        }))
        Lstdivision->clear();
    m_quiet = false;
}

void frmrptClassList::Clearlist()
{
    // While Select All is ticked, the list is left as it is.
    if (chkSelectAll->isChecked())
        return;
    m_quiet = true;
    // Items are taken from the end, so the indexes still to be visited do not shift.
    for (int i = Lstdivision->count() - 1; i >= 0; --i)
        delete Lstdivision->takeItem(i);
    m_quiet = false;
}

void frmrptClassList::ClearGrid(QTableWidget *gridname)
{
    // The grid is left with one empty row and only the first column; callers add the second column
    // back with twoColumns.
    cmdExport->setEnabled(false);
    gridname->setRowCount(0);
    gridname->setRowCount(1);
    gridname->setColumnCount(1);
}

// The grid's second column again, as it is while no list is shown.
void frmrptClassList::twoColumns()
{
    msgDetails->setColumnCount(2);
    msgDetails->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Student Name")));
    msgDetails->setColumnWidth(1, kNameWidthEmpty);
}

QList<QListWidgetItem *> frmrptClassList::selectedDivisions() const
{
    // Items ticked in the division list, in list order; View uses this only to check that at least
    // one is ticked.
    QList<QListWidgetItem *> items;
    for (int i = 0; i < Lstdivision->count(); ++i)
        if (Lstdivision->item(i)->checkState() == Qt::Checked)
            items << Lstdivision->item(i);
    return items;
}

void frmrptClassList::cboClass_Click()
{
    chkSelectAll->setChecked(false);
    ClearGrid(msgDetails);
    twoColumns();
    // A blank class has no divisions to offer, so the list is emptied instead of reloaded.
    if (!screenkit::listText(cboClass).trimmed().isEmpty())
        LoadDivisionList();
    else
        Clearlist();
}

void frmrptClassList::chkSelectAll_Click()
{
    // An untick that comes from Lstdivision_Click arrives with the flag set and must not untick
    // every other division; only the user's own untick of the box clears them all.
    if (!chkSelectAll->isChecked() && mblnSkipDivisionSelectAll)
        return;
    // From here the call acts on the whole list, so the skip no longer applies.
    mblnSkipDivisionSelectAll = false;
    msgDetails->setColumnWidth(1, kNameWidthEmpty);
    // Each tick the box sets is a change of the division choice like one
    // made by hand.
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < Lstdivision->count(); ++i)
        Lstdivision->item(i)->setCheckState(state);
}

void frmrptClassList::Lstdivision_Click(QListWidgetItem *item)
{
    ClearGrid(msgDetails);
    // A division unticked by hand means not all are ticked, so Select All is unticked with the
    // flag set, and chkSelectAll_Click then leaves the other ticks alone.
    if (item->checkState() != Qt::Checked) {
        mblnSkipDivisionSelectAll = true;
        chkSelectAll->setChecked(false);
    }
    twoColumns();
}

void frmrptClassList::cmdView_Click()
{
    if (screenkit::listText(cboClass).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        cboClass->setFocus();
        return;
    }
    if (selectedDivisions().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division(s)"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        Lstdivision->setFocus();
        return;
    }
    // The cursor is restored at the end on every path past the two checks, because FillClassList
    // always returns here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Names in the one order of every list of students, alike on both
    // engines (a plain ORDER BY would put every capital before "a").
    FillClassList(optAdmissionOrder->isChecked()
            ? QStringLiteral("a.AdmissionNo")
            : common::dialect::studentOrder(
                QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode")));
    msgDetails->setColumnWidth(0, kAdmissionWidth);
    msgDetails->setColumnWidth(1, kNameWidthShown);
    // Only the two data columns are aligned; the trailing empty row has no items, and the null
    // check skips it.
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem *cell = msgDetails->item(r, c))
                cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QApplication::restoreOverrideCursor();
}

void frmrptClassList::FillClassList(const QString &orderBy)
{
    // The previous list is dropped before the query, so rows fill from the top.
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    msgDetails->setColumnCount(2);

    QVariantMap values { { QStringLiteral("year"), common::gintAcademicYearCode },
        { QStringLiteral("class"), screenkit::boundCode(cboClass) } };
    QStringList holders;
    // One named placeholder is made per ticked division code. For example, codes 3 and 5 give IN
    // (:division0, :division1) with division0 = 3 and division1 = 5. View makes sure at least one
    // division is ticked.
    const QList<int> divisions = reports::tickedCodes(Lstdivision);
    for (int i = 0; i < divisions.size(); ++i) {
        holders << QStringLiteral(":division%1").arg(i);
        values.insert(QStringLiteral("division%1").arg(i), divisions.at(i));
    }
    // The order is one of the screen's two fixed orders.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.OptionalAdmissionNo, a.StudentName FROM StudentMaster a, "
                       "StudentClassDivision b WHERE b.AcademicYearCode = :year "
                       "AND a.StudentCode = b.StudentCode AND b.ClassCode = :class "
                       "AND b.DivisionCode IN (%1) ORDER BY %2")
            .arg(holders.join(QStringLiteral(", ")), orderBy),
        values);
    // n counts the rows read. After each row the grid grows to n + 1 rows, so one empty row always
    // trails the list; three students, for example, leave four rows.
    int n = 0;
    if (!screenkit::readRowsOrTell(query, [&] {
            msgDetails->setItem(n, 0, new QTableWidgetItem(query.value(0).toString()));
            msgDetails->setItem(n, 1, new QTableWidgetItem(query.value(1).toString()));
            msgDetails->setRowCount(++n + 1);
        })) {
        // Neither the list shown before nor part of this one is left to
        // export.
        msgDetails->setRowCount(0);
        msgDetails->setRowCount(1);
        cmdExport->setEnabled(false);
        return;
    }
    // With no students the grid keeps its single empty row and Export stays off.
    if (n == 0) {
        platform::MsgBox(QStringLiteral("No Record Exists"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        cmdExport->setEnabled(false);
        return;
    }
    cmdExport->setEnabled(true);
}

void frmrptClassList::cmdExport_Click()
{
    // With class V and divisions A and B ticked, the subtitle reads "STUDENT LIST FOR CLASS   V
    // A,B", with the division names joined by commas.
    QString subtitle = QStringLiteral("STUDENT LIST FOR CLASS   ")
        + screenkit::listText(cboClass).trimmed() + QLatin1Char(' ');
    subtitle += reports::tickedTexts(Lstdivision).join(QLatin1Char(','));
    screenkit::ExportReportGrid(formName(), msgDetails, QStringLiteral("CLASS LIST"), subtitle);
}

void frmrptClassList::cmdCancel_Click()
{
    // The form's controls are cleared first, then the grid is put back to its empty two-column
    // state.
    screenkit::ClearControls(this);
    msgDetails->setColumnCount(2);
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    cmdExport->setEnabled(false);
    mblnSkipDivisionSelectAll = false;
    // Clearlist empties the division list only if Select All is no longer ticked.
    Clearlist();
    msgDetails->setColumnWidth(1, kNameWidthEmpty);
    msgDetails->setHorizontalHeaderLabels(
        { QStringLiteral("Admission No."), QStringLiteral("Student Name") });
    // If alphabetical order was not already on, this toggles it, and the order handler clears the
    // grid once more.
    optAlphabeticalOrder->setChecked(true);
    cboClass->setFocus();
}

void frmrptClassList::cmdExit_Click()
{
    ExitForm();
}

} // namespace reports
