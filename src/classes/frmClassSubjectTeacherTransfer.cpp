/*
 * Copies the subject allotment rows of one class-division to another. The constructor builds a
 * From side and a To side, each with year, class and division lists and a grid, plus a Copy row
 * and the New, Save, Cancel and Exit buttons. Picking a source division reads its stored rows into
 * msgDetails. Picking a target class lists its divisions through ReadCopyTargets and keeps them in
 * m_targets. Copy puts the non-blank source rows into msgToDetails, and Save sends those rows with
 * the matching CopyTarget to CopyAllotment. m_quiet is raised around index changes the code makes
 * itself; it goes to connectUserChange with each list handler.
 */
#include "classes/frmClassSubjectTeacherTransfer.h"

#include "classes/AllotmentCopyStore.h"
#include "classes/ClassDivisionQueries.h"
#include "classes/SubjectAllotmentRules.h"
#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChoiceWords.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/AcademicYearStore.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace classes {

namespace {

const char kCaption[] = "Classwise Subject - Teacher - Mark  Entry - Copy";
const char kNotMade[] = "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Selected "
                        "Combination";

// Every year, class and division list is made here with the same minimum width, so the six lists
// line up on both sides.
QComboBox *makeList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(130);
    return box;
}

// Joins the two numbers with " - ": 1 and 2 give "1 - 2". The source year list and each target
// year entry use this text.
QString yearText(int from, int to)
{
    return QString::number(from) + QStringLiteral(" - ") + QString::number(to);
}

// Items after the blank one, sorted by their text.
void fillSorted(QComboBox *box, QList<QPair<QString, int>> items)
{
    // QString's operator< compares UTF-16 code units, so the sort is case-sensitive: "Zeta" comes
    // before "alpha".
    std::sort(
        items.begin(), items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Blocks the box's signals while it is cleared and refilled, so no click handler runs for the
    // changing index.
    const QSignalBlocker blocker(box);
    box->clear();
    // The blank item is a single space bound to code 0 at index 0. pickBlank finds it by that
    // text, and isBlank treats it as no choice.
    box->addItem(QStringLiteral(" "), 0);
    for (const auto &item : items)
        box->addItem(item.first, item.second);
    box->setCurrentIndex(0);
}

// The blank item's single space trims to empty, so it counts as unchosen.
bool isBlank(const QComboBox *box)
{
    return screenkit::listText(box).trimmed().isEmpty();
}

} // namespace

frmClassSubjectTeacherTransfer::frmClassSubjectTeacherTransfer(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmClassSubjectTeacherTransfer"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(16);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(buildMainFrame(), 1);
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    // Needs every list and button built, since it chains them in one tab order.
    setTabOrders();
    // The handlers are connected before the lists are filled. fillSorted blocks signals while it
    // fills, so those fills run no handlers.
    connectHandlers();

    // Form_Load: the source side always works in the current academic year.
    screenkit::CenterForm(this);
    fillSorted(cboFromAcademicyear,
        { { yearText(common::gintYearFrom, common::gintYearTo), common::gintAcademicYearCode } });
    // The target list gets the current year and each year that follows it.
    LoadAcademicYears();
    LoadClasses();
    // Division lists stay blank until a class on their side is chosen.
    screenkit::blankList(cboDivision);
    screenkit::blankList(cboDivisionTo);
    // Nothing on the main frame can be used until New enables it.
    fraMain->setEnabled(false);
    resize(900, 640);
    // Opened into the main window the screen starts on New, so its keys work
    // before anything is clicked.
    cmdNew->setFocus();
}

QGroupBox *frmClassSubjectTeacherTransfer::buildMainFrame()
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QGridLayout(fraMain);
    // Grid rows: 0 From lists, 1 From grid, 2 To lists, 3 To grid, 4 the Copy row.
    mainLayout->addWidget(
        buildSide(QStringLiteral("Frame1"), cboFromAcademicyear,
            QStringLiteral("cboFromAcademicyear"), cboClassFrom, QStringLiteral("cboClassFrom"),
            cboDivision, QStringLiteral("cboDivision")),
        0, 0);
    mainLayout->addWidget(
        buildSide(QStringLiteral("Frame4"), cboAcademicYearTo, QStringLiteral("cboAcademicYearTo"),
            cboClassTo, QStringLiteral("cboClassTo"), cboDivisionTo,
            QStringLiteral("cboDivisionTo")),
        2, 0);
    buildGrids(mainLayout);
    mainLayout->addLayout(buildCopyRow(), 4, 0);
    return fraMain;
}

QGroupBox *frmClassSubjectTeacherTransfer::buildSide(const QString &frameName, QComboBox *&year,
    const QString &yearName, QComboBox *&cls, const QString &className, QComboBox *&division,
    const QString &divisionName)
{
    // Only "Frame1" gets the caption "From"; any other frame name gets "To".
    auto *frame = new QGroupBox(
        frameName == QLatin1String("Frame1") ? QStringLiteral("From") : QStringLiteral("To"),
        fraMain);
    frame->setObjectName(frameName);
    auto *grid = new QHBoxLayout(frame);
    // The pointer references write each new list into the member the caller passed, so
    // buildMainFrame fills all six list members.
    year = makeList(yearName, frame);
    cls = makeList(className, frame);
    division = makeList(divisionName, frame);
    const QStringList captions { QStringLiteral("Academic Year :"), QStringLiteral("Class  :"),
        QStringLiteral("Division :") };
    QComboBox *lists[] = { year, cls, division };
    // Three caption and list pairs in year, class, division order. Every caption label shares the
    // object name "Label1".
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(captions.at(i), frame);
        label->setObjectName(QStringLiteral("Label1"));
        grid->addWidget(label);
        grid->addWidget(lists[i]);
    }
    grid->addStretch();
    return frame;
}

void frmClassSubjectTeacherTransfer::buildGrids(QGridLayout *mainLayout)
{
    const QStringList headings { QStringLiteral("S.No. "), QStringLiteral("Subject Name"),
        QStringLiteral("Teacher Name"), QStringLiteral("Maximum Mark "),
        QStringLiteral("Maximum Allowed"), QStringLiteral("Taken For Rank "),
        QStringLiteral("Subject Order "), QStringLiteral("SubjectCode"),
        QStringLiteral("Teachercode") };
    // The two code columns, SubjectCode and Teachercode, get width 0. Both grids share these
    // headings and widths, so cmdTransfer_Click copies cells across column for column.
    const QList<int> widths { 48, 200, 190, 105, 120, 110, 105, 0, 0 };
    auto *frame2 = new QGroupBox(QStringLiteral("From"), fraMain);
    frame2->setObjectName(QStringLiteral("Frame2"));
    msgDetails = screenkit::makeGrid(QStringLiteral("msgDetails"), headings, widths, frame2);
    screenkit::setCentredColumns(
        msgDetails, { colMaximumMark, colMaximumAllowed, colTakenForRank, colSubjectOrder });
    (new QVBoxLayout(frame2))->addWidget(msgDetails);
    mainLayout->addWidget(frame2, 1, 0);
    auto *frame3 = new QGroupBox(QStringLiteral("To"), fraMain);
    frame3->setObjectName(QStringLiteral("Frame3"));
    msgToDetails = screenkit::makeGrid(QStringLiteral("msgToDetails"), headings, widths, frame3);
    screenkit::setCentredColumns(
        msgToDetails, { colMaximumMark, colMaximumAllowed, colTakenForRank, colSubjectOrder });
    (new QVBoxLayout(frame3))->addWidget(msgToDetails);
    mainLayout->addWidget(frame3, 3, 0);
}

QHBoxLayout *frmClassSubjectTeacherTransfer::buildCopyRow()
{
    auto *copyRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Note :"), fraMain);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *sample = new QLabel(QStringLiteral("[ . ]"), fraMain);
    sample->setObjectName(QStringLiteral("Label3"));
    auto *noteEnd = new QLabel(QStringLiteral("Prefix With Division Name Denotes Entry Already "
                                              "Posted To That Division"),
        fraMain);
    noteEnd->setObjectName(QStringLiteral("Label4"));
    cmdTransfer
        = screenkit::makeButton(QStringLiteral("cmdTransfer"), QStringLiteral("C&opy"), fraMain);
    // Copy stays off until a chosen target division loses focus (cboDivisionTo_LostFocus).
    cmdTransfer->setEnabled(false);
    copyRow->addWidget(Label2);
    copyRow->addWidget(sample);
    copyRow->addWidget(noteEnd);
    copyRow->addStretch();
    copyRow->addWidget(cmdTransfer);
    return copyRow;
}

QGroupBox *frmClassSubjectTeacherTransfer::buildButtons()
{
    auto *frame5 = new QGroupBox(this);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto *buttons = new QHBoxLayout(frame5);
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), frame5);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), frame5);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), frame5);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), frame5);
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
    // Save is off until New enables it.
    cmdSave->setEnabled(false);
    return frame5;
}

void frmClassSubjectTeacherTransfer::setTabOrders()
{
    QWidget *order[] = { cmdNew, cboFromAcademicyear, cboClassFrom, cboDivision, cboAcademicYearTo,
        cboClassTo, cboDivisionTo, cmdTransfer, cmdSave, cmdCancel, cmdExit };
    // Links each widget to the next. Eleven widgets give ten setTabOrder calls, from New round to
    // Exit.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmClassSubjectTeacherTransfer::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmClassSubjectTeacherTransfer::cmdNew_Click);
    connect(cmdTransfer, &QPushButton::clicked, this,
        &frmClassSubjectTeacherTransfer::cmdTransfer_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClassSubjectTeacherTransfer::cmdSave_Click);
    connect(
        cmdCancel, &QPushButton::clicked, this, &frmClassSubjectTeacherTransfer::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClassSubjectTeacherTransfer::cmdExit_Click);
    // Each list's index change reaches its handler through connectUserChange, which is given
    // m_quiet.
    const auto onPick = [this](QComboBox *box, void (frmClassSubjectTeacherTransfer::*handler)()) {
        screenkit::connectUserChange(box, &QComboBox::currentIndexChanged, this, m_quiet, handler);
    };
    onPick(cboFromAcademicyear, &frmClassSubjectTeacherTransfer::cboFromAcademicyear_Click);
    onPick(cboClassFrom, &frmClassSubjectTeacherTransfer::cboClassFrom_Click);
    onPick(cboDivision, &frmClassSubjectTeacherTransfer::cboDivision_Click);
    onPick(cboAcademicYearTo, &frmClassSubjectTeacherTransfer::cboAcademicYearTo_Click);
    onPick(cboClassTo, &frmClassSubjectTeacherTransfer::cboClassTo_Click);
    onPick(cboDivisionTo, &frmClassSubjectTeacherTransfer::cboDivisionTo_Click);
}

// ---- Lists ----------------------------------------------------------------------------

void frmClassSubjectTeacherTransfer::pickBlank(QComboBox *list)
{
    // Looks up the blank item by its single-space text.
    const int blank = list->findText(QStringLiteral(" "));
    // Setting an index that is already current emits no change, so the handler is called directly.
    // Only the target class, target division and source division are handled this way.
    if (list->currentIndex() == blank) {
        // Already blank: the choice is still made, as a user's would be.
        if (list == cboClassTo)
            cboClassTo_Click();
        else if (list == cboDivisionTo)
            cboDivisionTo_Click();
        else if (list == cboDivision)
            cboDivision_Click();
        return;
    }
    // This change reaches the list's handler through the connection made in connectHandlers, since
    // m_quiet is not raised here.
    list->setCurrentIndex(blank);
}

void frmClassSubjectTeacherTransfer::LoadClasses()
{
    screenkit::fillList(cboClassFrom, classes::ClassList(), true);
    // A failed read has been told once and left the list empty.
    if (cboClassFrom->count() > 0)
        screenkit::fillList(cboClassTo, classes::ClassList(), true);
}

void frmClassSubjectTeacherTransfer::LoadAcademicYears()
{
    // Reads the end of the current academic year; the following years are judged against it.
    QSqlQuery current = setup::ReadYearEnd(common::gintAcademicYearCode);
    if (current.lastError().isValid()) {
        screenkit::showEngineError(current);
        return;
    }
    // With no row, currentTo stays an invalid QDate and is passed to IsFollowingYear as it is.
    const QDate currentTo = current.next() ? current.value(0).toDate() : QDate();
    // Releases the first query before the second one runs.
    current.finish();

    // The current year always heads the list before the sort.
    QList<QPair<QString, int>> years { { yearText(common::gintYearFrom, common::gintYearTo),
        common::gintAcademicYearCode } };
    QSqlQuery all = setup::ReadAcademicYears();
    // On a failed read the function returns before fillSorted, so the target year list keeps its
    // earlier items.
    if (!screenkit::readRowsOrTell(all, [&] {
            // Columns read: 0 code, 1 start year, 2 end year, 3 the date compared with currentTo.
            if (IsFollowingYear(all.value(3).toDate(), currentTo))
                years.append(
                    { yearText(all.value(1).toInt(), all.value(2).toInt()), all.value(0).toInt() });
        }))
        return;
    fillSorted(cboAcademicYearTo, years);
}

void frmClassSubjectTeacherTransfer::LoadDivisionsCombo(int classCode, QComboBox *list)
{
    QList<QPair<QString, int>> divisions;
    if (list == cboDivisionTo) {
        // Each division is marked by the set read with it, the one a copy
        // to it may replace.
        common::DbResult error;
        // The targets depend on the chosen target year as well as the class. If the read fails,
        // m_targets becomes empty and the list holds only the blank item.
        const auto targets = ReadCopyTargets(classCode,
            AllotmentCopyTargets(screenkit::boundCode(cboAcademicYearTo), classCode), &error);
        m_targets = targets.value_or(QList<CopyTarget>());
        if (!targets)
            screenkit::showReadFailure(error);
        // Each division's text comes from TargetDivisionText, marked when its stored rows count as
        // an allotment, so the list shows which divisions already hold one.
        for (const CopyTarget &target : m_targets)
            divisions.append(
                { TargetDivisionText(target.divisionName, IsAllotmentMarked(target.storedRows())),
                    target.divisionCode });
        fillSorted(list, divisions);
        return;
    }
    // Source divisions are listed by name: column 0 is the code and column 1 the name.
    QSqlQuery query = DivisionList(classCode, DivisionOrder::Name);
    if (!screenkit::readRowsOrTell(query, [&] {
            divisions.append({ query.value(1).toString(), query.value(0).toInt() });
        }))
        divisions.clear();
    fillSorted(list, divisions);
}

bool frmClassSubjectTeacherTransfer::LoadFromGrid(
    int classCode, int divisionCode, QTableWidget *grid)
{
    screenkit::resetGrid(grid);
    // The source rows are always read for the current academic year, the only year the From list
    // offers.
    QSqlQuery query = ReadAllotmentRows({ classCode, divisionCode, common::gintAcademicYearCode });
    // row advances with each record, so it stays 0 only when the query returned nothing.
    int row = 0;
    if (!screenkit::readRowsOrTell(query, [&] {
            screenkit::setCellText(grid, row, colSlNo, QString::number(row + 1));
            // Query columns: 0 order, 1 subject code, 2 teacher code, 3 maximum mark, 4 maximum
            // allowed, 5 rank flag, 6 subject name, 7 teacher name.
            screenkit::setCellText(grid, row, colSubject, query.value(6).toString());
            screenkit::setCellText(grid, row, colTeacher, query.value(7).toString());
            screenkit::setCellText(
                grid, row, colMaximumMark, common::PlainNumber(query.value(3).toDouble()));
            screenkit::setCellText(
                grid, row, colMaximumAllowed, common::PlainNumber(query.value(4).toDouble()));
            screenkit::setCellText(grid, row, colTakenForRank, query.value(5).toString());
            screenkit::setCellText(grid, row, colSubjectOrder, query.value(0).toString());
            screenkit::setCellText(grid, row, colSubjectCode, query.value(1).toString());
            screenkit::setCellText(grid, row, colTeacherCode, query.value(2).toString());
            row = screenkit::appendRow(grid);
        })) {
        // A failed read is told by readRowsOrTell and then counted as no entry. Both callers then
        // show kNotMade.
        screenkit::resetGrid(grid);
        return false;
    }
    return row > 0;
}

void frmClassSubjectTeacherTransfer::ClearFromGrid()
{
    screenkit::resetGrid(msgDetails);
}

void frmClassSubjectTeacherTransfer::ClearToGrid()
{
    screenkit::resetGrid(msgToDetails);
}

void frmClassSubjectTeacherTransfer::ResetFromDivisions()
{
    screenkit::blankList(cboDivision);
}

void frmClassSubjectTeacherTransfer::ResetToDivisions()
{
    screenkit::blankList(cboDivisionTo);
}

// ---- The source side -------------------------------------------------------------------

void frmClassSubjectTeacherTransfer::cboFromAcademicyear_Click()
{
    // A new source year voids everything chosen below it on both sides.
    ClearFromGrid();
    ResetFromDivisions();
    ResetToDivisions();
    // The class lists are set to their blank item quietly, so their handlers do not clear and
    // refill again.
    m_quiet = true;
    cboClassFrom->setCurrentIndex(0);
    cboClassTo->setCurrentIndex(0);
    m_quiet = false;
    ClearFromGrid();
    ClearToGrid();
}

void frmClassSubjectTeacherTransfer::cboClassFrom_Click()
{
    // A new source class voids the target divisions and both grids. Copy goes off because the
    // source grid is empty.
    ResetToDivisions();
    ClearFromGrid();
    ClearToGrid();
    ResetFromDivisions();
    cmdTransfer->setEnabled(false);
    if (!isBlank(cboClassFrom))
        LoadDivisionsCombo(screenkit::boundCode(cboClassFrom), cboDivision);
}

void frmClassSubjectTeacherTransfer::cboClassFrom_LostFocus()
{
    // Leaving the class list reloads its divisions, which also blanks any division already picked.
    ResetFromDivisions();
    if (!isBlank(cboClassFrom))
        LoadDivisionsCombo(screenkit::boundCode(cboClassFrom), cboDivision);
}

void frmClassSubjectTeacherTransfer::cboDivision_Click()
{
    // Blanks the target class. Its handler then clears the To grid and blanks the target
    // divisions, so a target is always picked after its source.
    pickBlank(cboClassTo);
    ClearFromGrid();
    ClearToGrid();
    cmdTransfer->setEnabled(false);
    if (isBlank(cboClassFrom) || isBlank(cboDivision))
        return;
    if (!LoadFromGrid(
            screenkit::boundCode(cboClassFrom), screenkit::boundCode(cboDivision), msgDetails)) {
        platform::MsgBox(QString::fromLatin1(kNotMade));
        // The index change re-enters this handler with a blank division, which clears both grids
        // and returns early.
        pickBlank(cboDivision);
        cboDivision->setFocus();
    }
}

void frmClassSubjectTeacherTransfer::cboDivision_LostFocus()
{
    if (isBlank(cboClassFrom) || isBlank(cboDivision))
        return;
    // Reloads the source grid on leaving the list. Unlike the click handler, it keeps the division
    // on a failed load.
    if (!LoadFromGrid(
            screenkit::boundCode(cboClassFrom), screenkit::boundCode(cboDivision), msgDetails)) {
        platform::MsgBox(QString::fromLatin1(kNotMade));
        cboDivision->setFocus();
    }
}

// ---- The target side ----------------------------------------------------------------------

void frmClassSubjectTeacherTransfer::cboAcademicYearTo_Click()
{
    // A new target year voids the target class, its divisions and the To grid.
    pickBlank(cboClassTo);
    ResetToDivisions();
    ClearToGrid();
}

void frmClassSubjectTeacherTransfer::refillToDivisions()
{
    ResetToDivisions();
    // Needs a chosen target year, since the copy targets are read for that year.
    LoadDivisionsCombo(screenkit::boundCode(cboClassTo), cboDivisionTo);
}

void frmClassSubjectTeacherTransfer::cboClassTo_Click()
{
    ClearToGrid();
    if (isBlank(cboClassTo))
        ResetToDivisions();
    // Divisions are listed only when both the target year and class are chosen.
    if (!isBlank(cboClassTo) && !isBlank(cboAcademicYearTo))
        refillToDivisions();
}

void frmClassSubjectTeacherTransfer::cboClassTo_LostFocus()
{
    if (!isBlank(cboClassTo) && !isBlank(cboAcademicYearTo))
        refillToDivisions();
}

void frmClassSubjectTeacherTransfer::cboDivisionTo_Click()
{
    ClearToGrid();
    // Returns as soon as any of the six lists is blank, before any check.
    for (QComboBox *box : { cboFromAcademicyear, cboClassFrom, cboDivision, cboAcademicYearTo,
             cboClassTo, cboDivisionTo })
        if (isBlank(box))
            return;
    // Compares the years and classes by their text and the divisions by their code.
    if (IsSameCombination(screenkit::listText(cboFromAcademicyear),
            screenkit::listText(cboAcademicYearTo), screenkit::listText(cboClassFrom),
            screenkit::listText(cboClassTo), screenkit::boundCode(cboDivision),
            screenkit::boundCode(cboDivisionTo))) {
        platform::MsgBox(QStringLiteral("Copying Cannot Be Made Within The Same "
                                        "'Academic Year-Class-Division'"));
        // Re-enters this handler with a blank division, which clears the To grid and returns.
        pickBlank(cboDivisionTo);
        cmdTransfer->setEnabled(false);
    } else if (IsMarkedDivisionText(screenkit::listText(cboDivisionTo))) {
        platform::MsgBox(QString::fromLatin1(kAllotmentExists));
        cmdTransfer->setEnabled(false);
    }
}

void frmClassSubjectTeacherTransfer::cboDivisionTo_LostFocus()
{
    // Copy is enabled only when the target division list is left with a choice.
    if (isBlank(cboDivisionTo)) {
        cmdTransfer->setEnabled(false);
        return;
    }
    cmdTransfer->setEnabled(true);
    cmdTransfer->setFocus();
}

// ---- Keys and leaving a list -------------------------------------------------------------

bool frmClassSubjectTeacherTransfer::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

bool frmClassSubjectTeacherTransfer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost by switching windows or to a popup, such as the list's own drop-down, does
        // not count as leaving the list.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == cboClassFrom)
                cboClassFrom_LostFocus();
            else if (watched == cboDivision)
                cboDivision_LostFocus();
            else if (watched == cboClassTo)
                cboClassTo_LostFocus();
            else if (watched == cboDivisionTo)
                cboDivisionTo_LostFocus();
        }
    }
    // The event is never consumed here; it always goes on to ChildForm.
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons -----------------------------------------------------------------------------

void frmClassSubjectTeacherTransfer::cmdNew_Click()
{
    fraMain->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdNew->setEnabled(false);
    cboFromAcademicyear->setFocus();
}

void frmClassSubjectTeacherTransfer::cmdTransfer_Click()
{
    // The To grid is rebuilt from scratch on each Copy.
    ClearToGrid();
    int target = 0;
    for (int r = 0; r < msgDetails->rowCount(); ++r) {
        // Rows with a blank subject are skipped, so the target rows are numbered without gaps.
        if (screenkit::cellText(msgDetails, r, colSubject).trimmed().isEmpty())
            continue;
        for (int c = 0; c < kAllotmentColumns; ++c)
            screenkit::setCellText(msgToDetails, target, c, screenkit::cellText(msgDetails, r, c));
        target = screenkit::appendRow(msgToDetails);
    }
}

void frmClassSubjectTeacherTransfer::cmdSave_Click()
{
    // Checked in screen order; the first blank list gets the message and the focus.
    const QList<QPair<QComboBox *, const char *>> required { { cboFromAcademicyear,
                                                                 screenkit::kSelectFromYear },
        { cboClassFrom, screenkit::kSelectFromClass },
        { cboDivision, screenkit::kSelectFromDivision },
        { cboAcademicYearTo, screenkit::kSelectToYear }, { cboClassTo, screenkit::kSelectToClass },
        { cboDivisionTo, screenkit::kSelectToDivision } };
    for (const auto &list : required) {
        if (isBlank(list.first)) {
            platform::MsgBox(QString::fromLatin1(list.second));
            list.first->setFocus();
            return;
        }
    }
    // A blank first target row means Copy has not been run, or found nothing to copy.
    if (screenkit::cellText(msgToDetails, 0, colSubject).trimmed().isEmpty()) {
        platform::MsgBox(QString::fromLatin1(screenkit::kNothingToCopy));
        return;
    }

    QList<AllotmentRow> rows;
    for (int r = 0; r < msgToDetails->rowCount(); ++r)
        rows.append({ screenkit::cellText(msgToDetails, r, colSubject),
            screenkit::cellText(msgToDetails, r, colTeacher),
            screenkit::cellText(msgToDetails, r, colMaximumMark),
            screenkit::cellText(msgToDetails, r, colMaximumAllowed),
            screenkit::cellText(msgToDetails, r, colTakenForRank),
            screenkit::cellText(msgToDetails, r, colSubjectOrder),
            screenkit::cellText(msgToDetails, r, colSubjectCode),
            screenkit::cellText(msgToDetails, r, colTeacherCode) });
    // The division as the list offered it; one not found there stands for a
    // set never read, which the copy refuses.
    CopyTarget target;
    target.divisionCode = screenkit::boundCode(cboDivisionTo);
    // If codes repeat, the last matching entry wins.
    for (const CopyTarget &listed : std::as_const(m_targets))
        if (listed.divisionCode == target.divisionCode)
            target = listed;
    const AllotmentCopyOutcome outcome = CopyAllotment(
        screenkit::boundCode(cboAcademicYearTo), screenkit::boundCode(cboClassTo), target, rows);
    // Checked before the refusals and the plain failure.
    if (outcome.result.isChangedMeanwhile()) {
        // Told as the grade bands' copy tells it: an unmarked division that
        // got a set meanwhile already exists; a marked one changed. The list
        // is read again, so the division shows its set as it is now.
        if (IsAllotmentMarked(target.storedRows()))
            screenkit::showSaveFailure(outcome.result, QString());
        else
            platform::MsgBox(QString::fromLatin1(kAllotmentExists));
        // Reads the target divisions again; the list shows their sets as stored now, and Copy is
        // off until a division is left chosen again.
        refillToDivisions();
        ClearToGrid();
        cmdTransfer->setEnabled(false);
        cboDivisionTo->setFocus();
        return;
    }
    // NoRight shows the text the copy returned; any other refusal shows kAllotmentMarked.
    if (outcome.refusal != AllotmentCopyRefusal::None) {
        platform::MsgBox(outcome.refusal == AllotmentCopyRefusal::NoRight
                ? outcome.rightRefusal
                : QString::fromLatin1(kAllotmentMarked),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
        return;
    }
    const common::DbResult &result = outcome.result;
    // A failure not handled above is told through showSaveFailure, with kAllotmentExists as its
    // text.
    if (!result) {
        screenkit::showSaveFailure(result, QString::fromLatin1(kAllotmentExists));
        return;
    }
    platform::MsgBox(QStringLiteral("'Classwise Subject-Teacher-Mark Entry' Copied"));
    // Yes keeps the source side and its grid for another target; any other answer resets the whole
    // screen.
    if (platform::MsgBox(QStringLiteral("Do You Want To Copy This Setup To Any Other Class ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes) {
        cmdCancel_Click();
        return;
    }
    // The target lists are blanked quietly, and the clearing their handlers would do is done by
    // the lines that follow.
    m_quiet = true;
    cboAcademicYearTo->setCurrentIndex(0);
    cboClassTo->setCurrentIndex(0);
    m_quiet = false;
    ResetToDivisions();
    cmdTransfer->setEnabled(false);
    ClearToGrid();
    cboAcademicYearTo->setFocus();
}

void frmClassSubjectTeacherTransfer::cmdCancel_Click()
{
    // Clearing quietly keeps every list handler from running while the controls empty.
    m_quiet = true;
    screenkit::ClearControls(this);
    m_quiet = false;
    ResetFromDivisions();
    ResetToDivisions();
    // Refills the class lists and the target years, then returns the screen to its state before
    // New.
    LoadClasses();
    LoadAcademicYears();
    fraMain->setEnabled(false);
    cmdTransfer->setEnabled(false);
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdNew->setFocus();
}

void frmClassSubjectTeacherTransfer::cmdExit_Click()
{
    ExitForm();
}

} // namespace classes
