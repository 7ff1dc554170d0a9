/*
 * Copies the grade bands stored for one class-division, exam and academic year (the From side) to
 * one or more divisions of a chosen year, exam and class (the To side). New opens both sides.
 * Leaving the From class fills its divisions, leaving the From division loads that division's
 * bands into the From grid, and leaving the To class reads the copy targets into a checkable
 * division list. Ticking a division opens Copy, which mirrors the From grid into the To grid, and
 * Save checks every choice before handing the To grid and the ticked targets to CopyGradeBands.
 * The shared m_quiet flag is raised around every programmatic list change, and m_targets keeps the
 * last read targets for Save.
 */
#include "marks/frmClassRankTransferSetup.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "marks/GradeBandCopyStore.h"
#include "marks/MarkLists.h"
#include "marks/MarkRules.h"
#include "platform/MessageService.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/AcademicYearStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marks {

using namespace classes;

namespace {

const char kCaption[] = "Classwise Rank - Grade Setup -  Copy";
// Shown both when a marked division is ticked and when Save finds bands stored for a target before
// it could write.
const char kBandsExist[] = "Classwise Rank-Grade Setup' Already Exists For This Division";

// Rows come back in Status order, so the From grid and everything copied from it keep that order.
const char kSourceBands[] = "SELECT TotalAverage, SubjectAverage, Grade FROM RankMaster "
                            "WHERE AcademicYearCode = :year AND ExamCode = :exam "
                            "AND ClassCode = :class AND DivisionCode = :division ORDER BY Status";
// Combo boxes for both sides share one minimum width so the two forms line up.
QComboBox *makeList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    return box;
}

// Both band grids share these four columns. The three value columns are centred, and the Grade
// column takes up any spare width.
QTableWidget *makeBandGrid(const QString &name, QWidget *parent)
{
    QTableWidget *grid = screenkit::makeGrid(name,
        { QStringLiteral("S.No."), QStringLiteral("Total Average Is >="),
            QStringLiteral("Subject Average Is >="), QStringLiteral("Grade") },
        { 45, 130, 140, 60 }, parent);
    screenkit::setCentredColumns(grid, { 1, 2, 3 });
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->setMinimumHeight(170);
    return grid;
}

// Joins the two year numbers with a spaced dash, so yearText(5, 6) gives "5 - 6".
QString yearText(int from, int to)
{
    return QString::number(from) + QStringLiteral(" - ") + QString::number(to);
}

} // namespace

frmClassRankTransferSetup::frmClassRankTransferSetup(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmClassRankTransferSetup"), parent)
{
    // The caption is Latin-1 text held in a plain char array, hence fromLatin1.
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(18);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *sides = new QHBoxLayout;
    sides->addWidget(buildFromSide());
    sides->addLayout(buildCopyColumn());
    sides->addWidget(buildToSide());
    layout->addLayout(sides, 1);
    layout->addLayout(buildNote());
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    setTabOrders();
    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // Both sides stay disabled until New passes its privilege check.
    fraMainFrom->setEnabled(false);
    fraMainTo->setEnabled(false);
    // The From year list only ever holds a blank entry and the current year. Filling it quietly
    // keeps the From handlers from resetting both sides during load.
    m_quiet = true;
    cboFromAcademicyear->addItem(QStringLiteral(" "), 0);
    cboFromAcademicyear->addItem(
        yearText(common::gintYearFrom, common::gintYearTo), common::gintAcademicYearCode);
    m_quiet = false;
    // The To year list is filled separately because it also offers the years that follow the
    // current one.
    LoadAcademicYears();
    LoadExams();
    LoadClasses();
    // Until a From class is chosen there is no division to list, so the From division list starts
    // blank.
    screenkit::blankList(cboFromDivision);
    // Save and Copy open only after New and after a division is ticked, respectively.
    cmdSave->setEnabled(false);
    cmdTransfer->setEnabled(false);
    resize(900, 600);
    // Opened into the main window the screen starts on New, so its keys work
    // before anything is clicked.
    cmdNew->setFocus();
}

QGroupBox *frmClassRankTransferSetup::buildFromSide()
{
    // The From side: the source and its bands.
    fraMainFrom = new QGroupBox(this);
    fraMainFrom->setObjectName(QStringLiteral("fraMainFrom"));
    auto *fromLayout = new QVBoxLayout(fraMainFrom);
    Frame1 = new QGroupBox(QStringLiteral("From"), fraMainFrom);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fromForm = new QFormLayout(Frame1);
    // The From side is laid out top to bottom: academic year, exam, class, then division. Changing
    // any one of these clears the choices below it.
    cboFromAcademicyear = makeList(QStringLiteral("cboFromAcademicyear"), Frame1);
    dbcExamFrom = makeList(QStringLiteral("dbcExamFrom"), Frame1);
    cboFromClass = makeList(QStringLiteral("cboFromClass"), Frame1);
    cboFromDivision = makeList(QStringLiteral("cboFromDivision"), Frame1);
    fromForm->addRow(QStringLiteral("Academic Year :"), cboFromAcademicyear);
    fromForm->addRow(QStringLiteral("Exam Name :"), dbcExamFrom);
    fromForm->addRow(QStringLiteral("Class  :"), cboFromClass);
    fromForm->addRow(QStringLiteral("Division :"), cboFromDivision);
    fromLayout->addWidget(Frame1);
    Frame2 = new QGroupBox(fraMainFrom);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *fromGrid = new QVBoxLayout(Frame2);
    // This grid gets each source band filled in by LoadSourceSetup and is the only input Copy
    // reads.
    msgFromDetails = makeBandGrid(QStringLiteral("msgFromDetails"), Frame2);
    fromGrid->addWidget(msgFromDetails);
    fromLayout->addWidget(Frame2, 1);
    return fraMainFrom;
}

QVBoxLayout *frmClassRankTransferSetup::buildCopyColumn()
{
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    // Copy sits in the middle column between the two sides and is enabled only while syncTicks
    // finds a ticked division.
    cmdTransfer
        = screenkit::makeButton(QStringLiteral("cmdTransfer"), QStringLiteral("C&opy"), this);
    middle->addWidget(cmdTransfer);
    middle->addStretch();
    return middle;
}

QGroupBox *frmClassRankTransferSetup::buildToSide()
{
    // The To side: the target year, exam, class and divisions.
    fraMainTo = new QGroupBox(this);
    fraMainTo->setObjectName(QStringLiteral("fraMainTo"));
    auto *toLayout = new QVBoxLayout(fraMainTo);
    Frame5 = new QGroupBox(QStringLiteral("To"), fraMainTo);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto *toForm = new QFormLayout(Frame5);
    cboToAcademicYear = makeList(QStringLiteral("cboToAcademicYear"), Frame5);
    dbcExamTo = makeList(QStringLiteral("dbcExamTo"), Frame5);
    cboToClass = makeList(QStringLiteral("cboToClass"), Frame5);
    // These two buttons open the master screens. Their focus-out handling in eventFilter reloads
    // the exam or class lists afterwards.
    cmdAddExam = screenkit::makeAddButton(
        QStringLiteral("cmdAddExam"), QStringLiteral("Exam Name Master"), Frame5);
    cmdAddClass = screenkit::makeAddButton(
        QStringLiteral("cmdAddClass"), QStringLiteral("Class && Section Details"), Frame5);
    auto *examRow = new QHBoxLayout;
    examRow->addWidget(dbcExamTo, 1);
    examRow->addWidget(cmdAddExam);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(cboToClass, 1);
    classRow->addWidget(cmdAddClass);
    // Each item carries its division code in Qt::UserRole and is user-checkable. A marked text
    // means bands are already stored there.
    lstDivision = new QListWidget(Frame5);
    lstDivision->setObjectName(QStringLiteral("lstDivision"));
    lstDivision->setMaximumHeight(90);
    // Select All ticks only divisions without the marker, so no already-set division gets ticked
    // by it.
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), Frame5);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    toForm->addRow(QStringLiteral("Academic Year :"), cboToAcademicYear);
    toForm->addRow(QStringLiteral("Exam Name :"), examRow);
    toForm->addRow(QStringLiteral("Class  :"), classRow);
    toForm->addRow(QStringLiteral("Division :"), lstDivision);
    toForm->addRow(QString(), chkSelectAll);
    toLayout->addWidget(Frame5);
    Frame4 = new QGroupBox(fraMainTo);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *toGrid = new QVBoxLayout(Frame4);
    // The To grid holds what Copy produced, and Save reads its bands from here rather than from
    // the From grid.
    msgToDetails = makeBandGrid(QStringLiteral("msgToDetails"), Frame4);
    toGrid->addWidget(msgToDetails);
    toLayout->addWidget(Frame4, 1);
    return fraMainTo;
}

QHBoxLayout *frmClassRankTransferSetup::buildNote()
{
    auto *note = new QHBoxLayout;
    // Label3 shows the marker key that goes with the note beside it.
    Label3 = new QLabel(QStringLiteral("[ # ]"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(QStringLiteral("Note :\nPrefix With Division Name Denotes Entry Already "
                                       "Posted To\nThat Division"),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    note->addWidget(Label3, 0, Qt::AlignTop);
    note->addWidget(Label2, 1);
    return note;
}

QGroupBox *frmClassRankTransferSetup::buildButtons()
{
    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    auto *buttons = new QHBoxLayout(Frame6);
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), Frame6);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame6);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame6);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame6);
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
    return Frame6;
}

// The tab order runs down the From side, then the To side, then on to Copy and Save.
void frmClassRankTransferSetup::setTabOrders()
{
    setTabOrder(cboFromAcademicyear, dbcExamFrom);
    setTabOrder(dbcExamFrom, cboFromClass);
    setTabOrder(cboFromClass, cboFromDivision);
    setTabOrder(cboFromDivision, cboToAcademicYear);
    setTabOrder(cboToAcademicYear, dbcExamTo);
    setTabOrder(dbcExamTo, cboToClass);
    setTabOrder(cboToClass, lstDivision);
    setTabOrder(lstDivision, chkSelectAll);
    setTabOrder(chkSelectAll, cmdTransfer);
    setTabOrder(cmdTransfer, cmdSave);
}

void frmClassRankTransferSetup::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdSave_Click);
    connect(
        cmdTransfer, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdTransfer_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdExit_Click);
    connect(
        cmdAddClass, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdAddClass_Click);
    connect(cmdAddExam, &QPushButton::clicked, this, &frmClassRankTransferSetup::cmdAddExam_Click);
    // m_quiet is passed into each combo connection, just as the division list's own handler below
    // checks it by hand. That way each programmatic fill, raised inside m_quiet, is kept apart
    // from what the user picks.
    const auto onChange = [this](QComboBox *box, void (frmClassRankTransferSetup::*handler)()) {
        screenkit::connectUserChange(box, &QComboBox::currentIndexChanged, this, m_quiet, handler);
    };
    onChange(cboFromAcademicyear, &frmClassRankTransferSetup::cboFromAcademicyear_Click);
    onChange(dbcExamFrom, &frmClassRankTransferSetup::dbcExamFrom_Change);
    onChange(cboFromClass, &frmClassRankTransferSetup::cboFromClass_Click);
    onChange(cboFromDivision, &frmClassRankTransferSetup::cboFromDivision_Click);
    onChange(cboToAcademicYear, &frmClassRankTransferSetup::cboToAcademicYear_Click);
    onChange(dbcExamTo, &frmClassRankTransferSetup::dbcExamTo_Change);
    onChange(cboToClass, &frmClassRankTransferSetup::cboToClass_Click);
    // Ticking or unticking first lets ItemCheck refuse a marked division, and only then recounts
    // the ticks and updates Select All.
    connect(lstDivision, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_quiet)
            return;
        lstDivision_ItemCheck(item);
        lstDivision_Click();
    });
    connect(
        chkSelectAll, &QCheckBox::clicked, this, &frmClassRankTransferSetup::chkSelectAll_Click);
}

void frmClassRankTransferSetup::Form_Activate()
{
    // When the screen becomes active again it puts back the main window's caption.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

// ---- Lists ------------------------------------------------------------------------

void frmClassRankTransferSetup::LoadAcademicYears()
{
    // The end of the current academic year is read first. IsFollowingYear compares each listed
    // year's date against it.
    QSqlQuery current = setup::ReadYearEnd(common::gintAcademicYearCode);
    QDate currentEnd;
    if (current.lastError().isValid())
        screenkit::showEngineError(current);
    else if (current.next())
        currentEnd = current.value(0).toDate();

    // The To year list is rebuilt quietly so the To handlers do not reset the target side on every
    // added item.
    m_quiet = true;
    cboToAcademicYear->clear();
    // Entry 0 is the blank choice with code 0, followed by the current year.
    cboToAcademicYear->addItem(QStringLiteral(" "), 0);
    cboToAcademicYear->addItem(
        yearText(common::gintYearFrom, common::gintYearTo), common::gintAcademicYearCode);
    QSqlQuery years = setup::ReadAcademicYears();
    QList<QPair<QString, QVariant>> following;
    // Cut short, the list would leave out a year it may copy to.
    if (screenkit::readRowsOrTell(years, [&] {
            // Column 0 holds the year code, columns 1 and 2 the year numbers shown, and column 3
            // the date tested against the current year's end.
            if (IsFollowingYear(years.value(3).toDate(), currentEnd))
                following.append(
                    { yearText(years.value(1).toInt(), years.value(2).toInt()), years.value(0) });
        }))
        for (const auto &[text, code] : std::as_const(following))
            cboToAcademicYear->addItem(text, code);
    // The list is always left on the blank entry, so a To year has to be chosen again after each
    // load.
    cboToAcademicYear->setCurrentIndex(0);
    m_quiet = false;
}

void frmClassRankTransferSetup::LoadExams()
{
    m_quiet = true;
    // Both exam lists are refilled together, so the user's exam choices are lost; callers blank or
    // re-pick them afterwards.
    LoadExamList(dbcExamFrom);
    LoadExamList(dbcExamTo);
    m_quiet = false;
}

void frmClassRankTransferSetup::LoadClasses()
{
    m_quiet = true;
    // Both class lists come from the same read, so any new class appears on both sides at once.
    screenkit::fillList(cboFromClass, classes::ClassList(), true);
    screenkit::fillList(cboToClass, classes::ClassList(), true);
    m_quiet = false;
}

// Both division lists are filled through this one function, and the list passed in decides which:
// lstDivision means the To side, anything else refills cboFromDivision from the given class.
void frmClassRankTransferSetup::LoadTargetDivisions(QComboBox *classList, QWidget *divisionList)
{
    const bool target = divisionList == lstDivision;
    // Target divisions are read per To year and exam, so without a To year nothing is read and the
    // user is sent back to that list.
    if (target && !IsChosen(cboToAcademicYear)) {
        platform::MsgBox(QString::fromLatin1(screenkit::kSelectToYear));
        cboToAcademicYear->setFocus();
        return;
    }
    const int classCode = ChosenCode(classList);
    if (!target) {
        m_quiet = true;
        screenkit::fillList(
            cboFromDivision, classes::DivisionList(classCode, classes::DivisionOrder::Name), true);
        m_quiet = false;
        return;
    }
    m_quiet = true;
    lstDivision->clear();
    common::DbResult error;
    // Reading the copy targets returns an empty optional on failure. In that case m_targets
    // becomes empty, so the list stays empty and Save has nothing to copy to.
    const auto targets = ReadCopyTargets(classCode,
        GradeBandCopyTargets(ChosenCode(cboToAcademicYear), ChosenCode(dbcExamTo), classCode),
        &error);
    m_targets = targets.value_or(QList<CopyTarget>());
    for (const CopyTarget &division : std::as_const(m_targets)) {
        // A division that already has stored rows is shown with the marker, and
        // lstDivision_ItemCheck refuses to tick it.
        auto *item = new QListWidgetItem(
            TargetDivisionText(division.divisionName, division.storedRows() > 0), lstDivision);
        item->setData(Qt::UserRole, division.divisionCode);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_quiet = false;
    // The read failure is reported only after m_quiet is lowered, so the message box does not open
    // with the list still in its quiet state.
    if (!targets)
        screenkit::showReadFailure(error);
}

void frmClassRankTransferSetup::LoadSourceSetup()
{
    // The grid is cleared before the read so a failed or empty read never leaves the previous
    // source's bands showing.
    ClearSourceGrid();
    QSqlQuery query = common::prepared(QString::fromLatin1(kSourceBands),
        { { QStringLiteral("year"), ChosenCode(cboFromAcademicyear) },
            { QStringLiteral("exam"), ChosenCode(dbcExamFrom) },
            { QStringLiteral("class"), ChosenCode(cboFromClass) },
            { QStringLiteral("division"), ChosenCode(cboFromDivision) } });
    // Row 0 is written first, and appendRow returns the index of the next new row. So row ends up
    // as the number of bands read, and one blank row is left at the bottom.
    int row = 0;
    if (!screenkit::readRowsOrTell(query, [&] {
            screenkit::setCellText(msgFromDetails, row, 0, QString::number(row + 1));
            screenkit::setCellText(
                msgFromDetails, row, 1, common::PlainNumber(query.value(0).toDouble()));
            screenkit::setCellText(
                msgFromDetails, row, 2, common::PlainNumber(query.value(1).toDouble()));
            screenkit::setCellText(msgFromDetails, row, 3, query.value(2).toString());
            row = screenkit::appendRow(msgFromDetails);
        })) {
        // A read that fails partway leaves no partial source behind.
        ClearSourceGrid();
        return;
    }
    // No rows means this combination has no setup to copy from, so the division is blanked and has
    // to be chosen again.
    if (row == 0) {
        platform::MsgBox(QStringLiteral("'Classwise Rank-Grade Setup' Is Not Made For The Selected "
                                        "Combination"));
        ChooseBlank(cboFromDivision);
        cboFromDivision->setFocus();
    }
}

void frmClassRankTransferSetup::ClearSourceGrid()
{
    screenkit::resetGrid(msgFromDetails);
}

// Any change on either side goes through here. The division list is reread when a To class is
// chosen, and the copied bands, Select All and Copy are all reset, because the earlier copy no
// longer matches.
void frmClassRankTransferSetup::RefreshTargetSide()
{
    m_quiet = true;
    lstDivision->clear();
    m_quiet = false;
    // With a To class chosen but no To year, LoadTargetDivisions reports the missing year instead
    // of reading.
    if (IsChosen(cboToClass))
        LoadTargetDivisions(cboToClass, lstDivision);
    screenkit::resetGrid(msgToDetails);
    chkSelectAll->setChecked(false);
    cmdTransfer->setEnabled(false);
}

// Codes come back in list order, taken from each checked item's Qt::UserRole value.
QList<int> frmClassRankTransferSetup::tickedDivisions() const
{
    QList<int> codes;
    for (int i = 0; i < lstDivision->count(); ++i)
        if (lstDivision->item(i)->checkState() == Qt::Checked)
            codes.append(lstDivision->item(i)->data(Qt::UserRole).toInt());
    return codes;
}

bool frmClassRankTransferSetup::anyTicked() const
{
    return !tickedDivisions().isEmpty();
}

// Copy is open exactly while a division is ticked; with none ticked the
// copied bands go.
void frmClassRankTransferSetup::syncTicks()
{
    if (anyTicked()) {
        cmdTransfer->setEnabled(true);
        return;
    }
    screenkit::resetGrid(msgToDetails);
    cmdTransfer->setEnabled(false);
}

// ---- Selection ----------------------------------------------------------------------

void frmClassRankTransferSetup::cboFromAcademicyear_Click()
{
    // Changing the From year blanks the From exam and class under it. Both sides are then cleared
    // so that no bands from the old source can be copied.
    ChooseBlank(dbcExamFrom);
    ChooseBlank(cboFromClass);
    ClearSourceGrid();
    RefreshTargetSide();
}

void frmClassRankTransferSetup::dbcExamFrom_Change()
{
    ChooseBlank(cboFromClass);
    ClearSourceGrid();
    RefreshTargetSide();
}

void frmClassRankTransferSetup::cboFromClass_Click()
{
    // When the class is blanked its divisions go too. When a class is picked, its divisions load
    // only when focus leaves the class list.
    if (!IsChosen(cboFromClass)) {
        m_quiet = true;
        screenkit::blankList(cboFromDivision);
        m_quiet = false;
    }
    ClearSourceGrid();
    RefreshTargetSide();
}

void frmClassRankTransferSetup::cboFromDivision_Click()
{
    ClearSourceGrid();
    RefreshTargetSide();
}

void frmClassRankTransferSetup::cboToAcademicYear_Click()
{
    // The To exam and class are blanked because the copy targets depend on the To year.
    ChooseBlank(dbcExamTo);
    ChooseBlank(cboToClass);
    RefreshTargetSide();
}

void frmClassRankTransferSetup::dbcExamTo_Change()
{
    ChooseBlank(cboToClass);
    RefreshTargetSide();
}

void frmClassRankTransferSetup::cboToClass_Click()
{
    // With the class blanked the division list is emptied quietly and the rest of the target side
    // is left as it is.
    if (!IsChosen(cboToClass)) {
        m_quiet = true;
        lstDivision->clear();
        m_quiet = false;
        return;
    }
    RefreshTargetSide();
}

void frmClassRankTransferSetup::lstDivision_ItemCheck(QListWidgetItem *item)
{
    // Only a new tick on a marked division is refused. Unticking, or ticking an unmarked one,
    // passes straight through.
    if (!IsMarkedDivisionText(item->text()) || item->checkState() != Qt::Checked)
        return;
    platform::MsgBox(QString::fromLatin1(kBandsExist));
    // The tick is undone quietly so that itemChanged does not run this check a second time.
    m_quiet = true;
    item->setCheckState(Qt::Unchecked);
    m_quiet = false;
}

void frmClassRankTransferSetup::lstDivision_Click()
{
    // If any division is left unticked, Select All is cleared and mblnItemUnchecked records that
    // the clear came from the list.
    for (int i = 0; i < lstDivision->count(); ++i) {
        if (lstDivision->item(i)->checkState() != Qt::Checked) {
            mblnItemUnchecked = true;
            chkSelectAll->setChecked(false);
        }
    }
    syncTicks();
}

void frmClassRankTransferSetup::chkSelectAll_Click()
{
    // Unchecking Select All leaves the ticks alone while mblnItemUnchecked is still set. Focusing
    // the checkbox clears that flag in eventFilter.
    if (!chkSelectAll->isChecked() && mblnItemUnchecked)
        return;
    mblnItemUnchecked = false;
    // Ticks are changed quietly so the per-item check and recount do not run once for each
    // division. syncTicks then runs once at the end.
    m_quiet = true;
    for (int i = 0; i < lstDivision->count(); ++i) {
        QListWidgetItem *item = lstDivision->item(i);
        if (!chkSelectAll->isChecked())
            item->setCheckState(Qt::Unchecked);
        else if (!IsMarkedDivisionText(item->text()))
            item->setCheckState(Qt::Checked);
    }
    m_quiet = false;
    syncTicks();
}

// ---- Keys and leaving a control ------------------------------------------------------

bool frmClassRankTransferSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Enter moves the focus to the next field.
    return EnterMovesToNextField(control, event);
}

bool frmClassRankTransferSetup::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // Focusing Select All forgets any earlier untick in the list, so a following uncheck clears
    // every tick.
    if (type == QEvent::FocusIn && watched == chkSelectAll) {
        mblnItemUnchecked = false;
    } else if (type == QEvent::FocusOut && !m_quiet) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or to a combo's popup is ignored, so lists load only when
        // the user really leaves a control.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == cboFromClass) {
                // The From divisions are read only once the year, exam and class are all chosen.
                if (IsChosen(cboFromAcademicyear) && IsChosen(dbcExamFrom)
                    && IsChosen(cboFromClass))
                    LoadTargetDivisions(cboFromClass, cboFromDivision);
            } else if (watched == cboFromDivision) {
                if (IsChosen(cboFromDivision) && IsChosen(cboFromClass))
                    LoadSourceSetup();
            } else if (watched == cboToClass) {
                if (IsChosen(cboToAcademicYear) && IsChosen(dbcExamTo) && IsChosen(cboToClass))
                    LoadTargetDivisions(cboToClass, lstDivision);
            } else if (watched == cmdAddClass) {
                // Leaving the class button reloads both class lists, which picks up classes added
                // on the master screen.
                LoadClasses();
            } else if (watched == cmdAddExam) {
                LoadExams();
                // Reloading the exam lists leaves both exam choices blank, so the user has to pick
                // them again.
                ChooseBlank(dbcExamFrom);
                ChooseBlank(dbcExamTo);
            }
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons -----------------------------------------------------------------------

void frmClassRankTransferSetup::cmdNew_Click()
{
    // New needs the "N" privilege for this screen. Without it the screen stays closed.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    for (QWidget *w :
        std::initializer_list<QWidget *> { fraMainFrom, fraMainTo, Frame1, Frame5, cmdSave })
        w->setEnabled(true);
    // New stays disabled until Cancel, so a second New cannot reopen the sides part-way through.
    cmdNew->setEnabled(false);
    // New, disabled now, would hand the focus on to Cancel.
    cboFromAcademicyear->setFocus();
}

void frmClassRankTransferSetup::cmdTransfer_Click()
{
    // The To grid is cleared first, so Copy always replaces rather than adds to the bands.
    screenkit::resetGrid(msgToDetails);
    // An empty first Total Average cell means no source bands were loaded.
    if (screenkit::cellText(msgFromDetails, 0, 1).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("No Record Exists For Copying"));
        cboFromDivision->setFocus();
        return;
    }
    // The From grid's trailing blank row is not copied. Serial numbers are renumbered from 1, and
    // the value and grade cells are copied as text.
    for (int i = 0; i < msgFromDetails->rowCount() - 1; ++i) {
        screenkit::setCellText(msgToDetails, i, 0, QString::number(i + 1));
        for (int c = 1; c <= 3; ++c)
            screenkit::setCellText(msgToDetails, i, c, screenkit::cellText(msgFromDetails, i, c));
        screenkit::appendRow(msgToDetails);
    }
}

void frmClassRankTransferSetup::cmdSave_Click()
{
    // Each check is evaluated up front and then reported in order. Only the first failing one
    // shows its message and takes the focus; the last one has no control to focus.
    const struct
    {
        QWidget *control;
        bool chosen;
        const char *message;
    } checks[] = {
        { cboFromAcademicyear, IsChosen(cboFromAcademicyear), screenkit::kSelectFromYear },
        { dbcExamFrom, IsChosen(dbcExamFrom), "Select Exam Name On The 'From' Side" },
        { cboFromClass, IsChosen(cboFromClass), screenkit::kSelectFromClass },
        { cboFromDivision, IsChosen(cboFromDivision), screenkit::kSelectFromDivision },
        { cboToAcademicYear, IsChosen(cboToAcademicYear), screenkit::kSelectToYear },
        { dbcExamTo, IsChosen(dbcExamTo), "Select Exam Name On The 'To' Side" },
        { cboToClass, IsChosen(cboToClass), screenkit::kSelectToClass },
        { lstDivision, anyTicked(), "Select Division(s) On The 'To' Side" },
        { nullptr, !screenkit::cellText(msgToDetails, 0, 1).trimmed().isEmpty(),
            screenkit::kNothingToCopy },
    };
    for (const auto &check : checks) {
        if (check.chosen)
            continue;
        platform::MsgBox(QString::fromLatin1(check.message));
        if (check.control)
            check.control->setFocus();
        return;
    }

    GradeBandTarget target { ChosenCode(cboToAcademicYear), ChosenCode(dbcExamTo),
        ChosenCode(cboToClass), {} };
    const QList<int> ticked = tickedDivisions();
    // Targets come from m_targets as last read, in that order, keeping only the divisions still
    // ticked. Their stored-row counts are from that read.
    for (const CopyTarget &division : std::as_const(m_targets))
        if (ticked.contains(division.divisionCode))
            target.divisions.append(division);
    QList<GradeBand> bands;
    // Each To grid row except the trailing blank becomes one band. LeadingNumber parses the
    // numbers, the grade is trimmed, and the serial number becomes the band's fourth value.
    for (int j = 0; j < msgToDetails->rowCount() - 1; ++j)
        bands.append({ common::LeadingNumber(screenkit::cellText(msgToDetails, j, 1)),
            common::LeadingNumber(screenkit::cellText(msgToDetails, j, 2)),
            screenkit::cellText(msgToDetails, j, 3).trimmed(),
            int(common::LeadingNumber(screenkit::cellText(msgToDetails, j, 0))) });
    const GradeBandCopy copy = CopyGradeBands(target, bands, common::gintUserCode);
    const common::DbResult &result = copy.result;
    // Bands stored for a ticked division since the list was read stop the copy. The target side is
    // then refreshed so that division shows its marker.
    if (copy.bandsStoredMeanwhile) {
        platform::MsgBox(QString::fromLatin1(kBandsExist));
        // The list is read again so the division shows its marker.
        RefreshTargetSide();
        return;
    }
    if (!result) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    platform::MsgBox(QStringLiteral("Rank Criteria Copied"));
    // Answering anything but Yes resets the whole screen through Cancel.
    if (platform::MsgBox(QStringLiteral("Do You Want To Copy This Setup To Any Other Class ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes) {
        cmdCancel_Click();
        return;
    }
    // Yes keeps the From side and its bands, and clears the To year, class, exam and division list
    // quietly so the same source can be copied to another class.
    m_quiet = true;
    ChooseBlank(cboToAcademicYear);
    ChooseBlank(cboToClass);
    ChooseBlank(dbcExamTo);
    lstDivision->clear();
    m_quiet = false;
    screenkit::resetGrid(msgToDetails);
    chkSelectAll->setChecked(false);
    cmdTransfer->setEnabled(false);
    cboToAcademicYear->setFocus();
}

void frmClassRankTransferSetup::cmdCancel_Click()
{
    // All controls are cleared quietly, then the class, year and exam lists are filled again from
    // the database.
    m_quiet = true;
    screenkit::ClearControls(this);
    m_quiet = false;
    LoadClasses();
    LoadAcademicYears();
    LoadExams();
    m_quiet = true;
    screenkit::blankList(cboFromDivision);
    m_quiet = false;
    cmdNew->setEnabled(true);
    cmdNew->setFocus();
    cmdSave->setEnabled(false);
    // Cancel disables the inner From and To frames again and reopens New, which enables them
    // again.
    Frame1->setEnabled(false);
    Frame5->setEnabled(false);
    cmdTransfer->setEnabled(false);
    // The list-untick flag is reset so Select All starts fresh on the next New.
    mblnItemUnchecked = false;
}

void frmClassRankTransferSetup::cmdExit_Click()
{
    ExitForm();
}

void frmClassRankTransferSetup::cmdAddClass_Click()
{
    // All class and division choices are emptied before the class entry screen opens. Leaving this
    // button reloads the class lists in eventFilter.
    m_quiet = true;
    cboToClass->clear();
    cboFromClass->clear();
    cboFromDivision->clear();
    m_quiet = false;
    screenkit::ShowChildForm(QStringLiteral("frmMasClassSectionEntry"));
    // Bands and targets that depended on the emptied class choices are cleared.
    ClearSourceGrid();
    RefreshTargetSide();
    cmdTransfer->setEnabled(false);
}

void frmClassRankTransferSetup::cmdAddExam_Click()
{
    // The exam lists are reloaded, and both exam choices blanked, when focus leaves this button.
    screenkit::ShowChildForm(QStringLiteral("frmexamnamemaster"));
}

} // namespace marks
