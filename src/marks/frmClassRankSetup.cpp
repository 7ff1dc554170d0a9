/*
 * Lets a user enter, change and delete the grade bands of one exam, class and division, where each
 * grid row pairs a lowest total average and a lowest subject average with a grade. Choosing the
 * division, by Enter or by leaving the list, reads the stored bands through LoadGradeBands, which
 * also fills m_shown; SaveGradeBands and DeleteGradeBands are later handed that same m_shown.
 * Three line editors float over the grid cells. Enter in one writes its cell and moves on to the
 * next, and Enter in the grade editor on the last row adds a row. While marks of the exam are
 * stored for the class-division, the setup is locked: Save, Edit and Delete are disabled, both
 * when it is read and when a write reports marksStored. Changing the exam, class or division
 * empties the grid and m_shown and leaves edit mode.
 */
#include "marks/frmClassRankSetup.h"

#include "classes/ClassDivisionQueries.h"
#include "common/modScorelens.h"
#include "marks/GradeBandStore.h"
#include "marks/MarkLists.h"
#include "platform/MessageService.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace marks {

namespace {

const char kCaption[] = "Classwise Rank - Grade Setup";

// Shown by lockForMarks whenever a read or a write finds marks stored for the chosen exam, class
// and division.
const char kMarksLock[] = "Already Marks Are Entered For This 'Classwise Rank-Grade Setup'. "
                          "So You Can't Edit/Delete";

// The editors are children of the grid's viewport and start hidden; PlaceEditor moves one over a
// cell. `length` caps the typed characters: 3 for each average and 2 for a grade.
QLineEdit *makeEditor(const QString &name, int length, common::KeyFilter filter, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    screenkit::limitEditor(edit, length, filter);
    edit->setAlignment(Qt::AlignCenter);
    edit->hide();
    return edit;
}

using screenkit::makeAddButton;

} // namespace

// The widgets are built and connected first, and only then are the lists filled, so the
// connections made in connectHandlers exist before any list holds items.
frmClassRankSetup::frmClassRankSetup(QWidget *parent)
    : screenkit::GridEntryScreen(QStringLiteral("frmClassRankSetup"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(17);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);
    setEntryAreas({ fraMain });
    buildSelectionFrame(mainLayout);
    buildGrid(mainLayout);
    layout->addWidget(fraMain, 1);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // The selection and the grid stay disabled while the screen is Idle; cmdCancel_Click puts the
    // screen back into this same state.
    fraMain->setEnabled(false);
    // The division list is left blank because its items depend on the chosen class; LoadDivisions
    // fills it once a class is chosen.
    screenkit::blankList(cboDivision);
    LoadExams();
    LoadClass();
    HideEditors();
    setButtonStates(EntryMode::Idle);
    resize(760, 560);
    // Opened into the main window the screen starts on New, so its keys work
    // before anything is clicked.
    cmdNew->setFocus();
}

void frmClassRankSetup::buildSelectionFrame(QVBoxLayout *mainLayout)
{
    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *choice = new QHBoxLayout(Frame1);
    dbcExam = new QComboBox(Frame1);
    dbcExam->setObjectName(QStringLiteral("dbcExam"));
    dbcExam->setMinimumWidth(180);
    cmdAddExam
        = makeAddButton(QStringLiteral("cmdAddExam"), QStringLiteral("Exam Name Master"), Frame1);
    cboClass = new QComboBox(Frame1);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(100);
    cmdAddClass = makeAddButton(
        QStringLiteral("cmdAddClass"), QStringLiteral("Class && Section Details"), Frame1);
    cboDivision = new QComboBox(Frame1);
    cboDivision->setObjectName(QStringLiteral("cboDivision"));
    cboDivision->setMinimumWidth(90);
    choice->addWidget(new QLabel(QStringLiteral("Exam Name :"), Frame1));
    choice->addWidget(dbcExam);
    choice->addWidget(cmdAddExam);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Class :"), Frame1));
    choice->addWidget(cboClass);
    choice->addWidget(cmdAddClass);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Division :"), Frame1));
    choice->addWidget(cboDivision);
    choice->addStretch();
    mainLayout->addWidget(Frame1);
}

void frmClassRankSetup::buildGrid(QVBoxLayout *mainLayout)
{
    Frame2 = new QGroupBox(fraMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    msgDetails = screenkit::makeGrid(QStringLiteral("msgDetails"),
        { QStringLiteral("S.No. "), QStringLiteral("Total Average Is >=      "),
            QStringLiteral("Subject Average Is >=          "), QStringLiteral("Grade") },
        { 60, 200, 200, 160 }, Frame2);
    setEntryGrid(msgDetails);
    // colSlNo is not centred.
    screenkit::setCentredColumns(msgDetails, { colTotalAverage, colSubjectAverage, colGrade });
    msgDetails->horizontalHeader()->setSectionResizeMode(colGrade, QHeaderView::Stretch);
    msgDetails->setMinimumHeight(240);
    gridLayout->addWidget(msgDetails);
    // Three numeric characters per average, so a typed value runs from 0 to 999.
    Txttotalaverage = makeEditor(
        QStringLiteral("Txttotalaverage"), 3, common::KeyFilter::Numeric, msgDetails->viewport());
    txtsubjectaverage = makeEditor(
        QStringLiteral("txtsubjectaverage"), 3, common::KeyFilter::Numeric, msgDetails->viewport());
    Txtgrade = makeEditor(
        QStringLiteral("Txtgrade"), 2, common::KeyFilter::AlphaNumeric, msgDetails->viewport());
    setEditors({ Txttotalaverage, txtsubjectaverage, Txtgrade });

    auto *rowDelete = new QHBoxLayout;
    auto *slNoLabel = new QLabel(QStringLiteral("S.No : "), Frame2);
    // Creates txtDeleteSlNo and cmdDeleteRow, which the next lines place beside the label.
    makeRowDelete(Frame2, 5, 60, true);
    rowDelete->addWidget(slNoLabel);
    rowDelete->addWidget(txtDeleteSlNo);
    rowDelete->addWidget(cmdDeleteRow);
    rowDelete->addStretch();
    gridLayout->addLayout(rowDelete);
    mainLayout->addWidget(Frame2, 1);
}

// The note on how the bands are typed, the buttons and the tab order.
void frmClassRankSetup::buildButtons(QVBoxLayout *layout)
{
    Label2 = new QLabel(QStringLiteral("Note :\n1. Enter Grade For All Criteria - From Maximum\n"
                                       "    Average To 0\n"
                                       "2. Enter Last Row As 0 (Zero) In Both Average\n"
                                       "    Columns (Total Average and Subject  Average)"),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);

    Frame3 = makeButtonFrame(QStringLiteral("Frame3"), ButtonOrder::SaveThenDelete);
    cmdExit->setToolTip(QStringLiteral("Exit"));
    layout->addWidget(Frame3);

    // The tab order runs from New through the three lists and the three editors to the buttons,
    // the same path the Enter handling in Form_KeyPress follows.
    setTabOrder(cmdNew, dbcExam);
    setTabOrder(dbcExam, cboClass);
    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, Txttotalaverage);
    setTabOrder(Txttotalaverage, txtsubjectaverage);
    setTabOrder(txtsubjectaverage, Txtgrade);
    setTabOrder(Txtgrade, cmdSave);
    setTabOrder(cmdSave, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
}

void frmClassRankSetup::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmClassRankSetup::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmClassRankSetup::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClassRankSetup::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClassRankSetup::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClassRankSetup::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClassRankSetup::cmdExit_Click);
    connect(cmdDeleteRow, &QPushButton::clicked, this, &frmClassRankSetup::cmdDeleteRow_Click);
    connect(cmdAddExam, &QPushButton::clicked, this, &frmClassRankSetup::cmdAddExam_Click);
    connect(cmdAddClass, &QPushButton::clicked, this, &frmClassRankSetup::cmdAddClass_Click);
    connect(msgDetails, &QTableWidget::cellClicked, this, &frmClassRankSetup::msgDetails_Click);
    hideEditorsOnScroll(msgDetails);
    // Each list's handler is wired with m_quiet, so changes made inside quietly, such as filling
    // or blanking a list, do not run it.
    const auto onChange = [this](QComboBox *box, void (frmClassRankSetup::*handler)()) {
        screenkit::connectUserChange(box, &QComboBox::currentIndexChanged, this, m_quiet, handler);
    };
    onChange(dbcExam, &frmClassRankSetup::dbcExam_Change);
    onChange(cboClass, &frmClassRankSetup::cboClass_Click);
    onChange(cboDivision, &frmClassRankSetup::cboDivision_Click);
    const auto onText = [this](QLineEdit *edit, void (frmClassRankSetup::*handler)()) {
        screenkit::connectUserChange(edit, &QLineEdit::textChanged, this, m_quiet, handler);
    };
    onText(Txttotalaverage, &frmClassRankSetup::Txttotalaverage_Change);
    onText(txtsubjectaverage, &frmClassRankSetup::txtsubjectaverage_Change);
    onText(Txtgrade, &frmClassRankSetup::Txtgrade_Change);
    onText(txtDeleteSlNo, &frmClassRankSetup::txtDeleteSlNo_Change);
}

void frmClassRankSetup::Form_Activate()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

// ---- Helpers ----------------------------------------------------------------------

QList<BandRow> frmClassRankSetup::gridRows() const
{
    // Every grid row is read, blank ones included, so an index in the returned list is the grid
    // row itself. TotalAverageConflict and GradeTaken rely on this when they are given the current
    // row.
    QList<BandRow> rows;
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        rows.append({ cell(r, colTotalAverage), cell(r, colSubjectAverage), cell(r, colGrade) });
    return rows;
}

void frmClassRankSetup::resetDetails()
{
    // Called on every change of exam, class or division, so edit mode and m_shown never outlive
    // the selection they were read for.
    screenkit::resetGrid(msgDetails);
    // The setup under edit is no longer shown: a save must not delete the
    // setup of whatever exam, class and division is chosen now.
    mblnEditMode = false;
    m_shown = {};
}

bool frmClassRankSetup::selectionChosen() const
{
    // All three lists must be chosen; a blank item in any of them counts as not chosen.
    return IsChosen(dbcExam) && IsChosen(cboClass) && IsChosen(cboDivision);
}

GradeBandSet frmClassRankSetup::chosenSet() const
{
    // The academic year comes from the global setting and not from a list; the order is year,
    // exam, class, division.
    return { common::gintAcademicYearCode, ChosenCode(dbcExam), ChosenCode(cboClass),
        ChosenCode(cboDivision) };
}

// ---- Lists and the setup ------------------------------------------------------------

void frmClassRankSetup::LoadExams()
{
    quietly([this] { LoadExamList(dbcExam); });
}

void frmClassRankSetup::LoadClass()
{
    quietly([this] { screenkit::fillList(cboClass, classes::ClassList(), true); });
}

void frmClassRankSetup::LoadDivisions()
{
    if (!IsChosen(cboClass))
        return;
    quietly([this] {
        screenkit::fillList(cboDivision,
            classes::DivisionList(ChosenCode(cboClass), classes::DivisionOrder::Name), true);
    });
}

bool frmClassRankSetup::MarksExist()
{
    common::DbResult error;
    // nullopt means the count failed, and `error` then holds the reason.
    const auto marks = CountSetMarks(chosenSet(), &error);
    if (!marks) {
        platform::MsgBox(error.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        // Unsure whether marks exist: keep the setup as if they did.
        return true;
    }
    return *marks > 0;
}

void frmClassRankSetup::dbcExam_Change()
{
    HideEditors();
    resetDetails();
}

void frmClassRankSetup::cboClass_Click()
{
    // The old divisions belong to the old class, so the list is emptied quietly and is filled
    // again only by LoadDivisions.
    quietly([this] { screenkit::blankList(cboDivision); });
    HideEditors();
    resetDetails();
}

void frmClassRankSetup::cboDivision_Click()
{
    HideEditors();
    resetDetails();
}

// Marks of the exam exist for the class-division: its setup can be neither
// changed nor deleted, and it is put away.
void frmClassRankSetup::lockForMarks()
{
    // The frame is enabled so another exam, class or division can be chosen, while the three write
    // buttons stay off.
    HideEditors();
    fraMain->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    platform::MsgBox(QString::fromLatin1(kMarksLock));
    // Leaves no division chosen, so the locked setup is no longer the selection on screen.
    ChooseBlank(cboDivision);
}

void frmClassRankSetup::LoadSetup()
{
    HideEditors();
    // With no division chosen there is nothing to read, and the grid is left as it is.
    if (!IsChosen(cboDivision))
        return;
    mblnEditMode = false;
    // Empties the grid and m_shown before the read; LoadGradeBands fills m_shown again.
    resetDetails();
    setCell(0, colSlNo, QStringLiteral("1"));
    if (!selectionChosen())
        return;

    common::DbResult error;
    // Reading the bands also fills m_shown, the set that a later save or delete is compared
    // against.
    const auto bands = LoadGradeBands(chosenSet(), &error, &m_shown);
    if (!bands) {
        screenkit::showReadFailure(error);
        return;
    }
    int row = 0;
    for (const GradeBand &band : *bands) {
        setCell(row, colSlNo, QString::number(row + 1));
        setCell(row, colTotalAverage, common::PlainNumber(band.totalAverage));
        setCell(row, colSubjectAverage, common::PlainNumber(band.subjectAverage));
        setCell(row, colGrade, band.grade);
        // appendRow gives the index of the new blank row. For example, with 3 stored bands, rows 0
        // to 2 are filled and the loop ends with row at 3.
        row = screenkit::appendRow(msgDetails);
    }
    // Nothing is stored yet: the total average editor opens on the first row at once, ready for a
    // new setup.
    if (row == 0) {
        PlaceEditor(Txttotalaverage, 0, colTotalAverage);
        return;
    }
    // The blank row after the last band gets the next serial number, for example 4 after 3 bands.
    setCell(row, colSlNo, QString::number(row + 1));
    // The count of marks is taken only when a setup is stored, since only a stored setup can be
    // locked.
    if (MarksExist()) {
        lockForMarks();
        return;
    }
    setEntryMode(EntryMode::Shown);
    cmdEdit->setFocus();
}

// ---- The floating editors ----------------------------------------------------------------

void frmClassRankSetup::PlaceEditor(QLineEdit *editor, int row, int column)
{
    HideEditors();
    // placeOver refuses a cell it cannot cover, and the editor then stays hidden.
    if (!placeOver(msgDetails, editor, row, column))
        return;
    quietly([&] { editor->setText(cell(row, column).trimmed()); });
    screenkit::SelectText(editor);
    showEditor(editor);
    // An editor inside the disabled frame is hidden again, so an editor that cannot be typed in is
    // never left over the grid.
    if (!editor->isEnabled())
        HideEditors();
}

void frmClassRankSetup::msgDetails_Click(int row, int column)
{
    HideEditors();
    // Clicks open an editor only while saving is possible, in Adding or Editing, and only with all
    // three lists chosen.
    if (!cmdSave->isEnabled() || !selectionChosen())
        return;
    // A row's subject average and grade open only once its total average is typed; for example, a
    // click on the grade of a blank row does nothing.
    if (cell(row, colTotalAverage).trimmed().isEmpty() && column != colTotalAverage)
        return;
    if (column == colTotalAverage)
        PlaceEditor(Txttotalaverage, row, column);
    else if (column == colSubjectAverage)
        PlaceEditor(txtsubjectaverage, row, column);
    else if (column == colGrade)
        PlaceEditor(Txtgrade, row, column);
}

void frmClassRankSetup::Txttotalaverage_Change()
{
    // The editor sits over the current row, so the value goes to currentRow.
    const int row = msgDetails->currentRow();
    const QString text = Txttotalaverage->text();
    // Emptying the editor empties the cell as well, so a blank total average drops the row from
    // the save.
    if (text.trimmed().isEmpty()) {
        setCell(row, colTotalAverage, QString());
        return;
    }
    // Only the leading number of the text is checked. On a conflict the cell keeps its earlier
    // value and the text is selected for retyping.
    const QString conflict = TotalAverageConflict(gridRows(), row, common::LeadingNumber(text));
    if (!conflict.isEmpty()) {
        platform::MsgBox(conflict);
        Txttotalaverage->selectAll();
        return;
    }
    setCell(row, colTotalAverage, text);
}

void frmClassRankSetup::Txttotalaverage_Enter()
{
    const int row = msgDetails->currentRow();
    const QString text = Txttotalaverage->text();
    // The conflict is checked before the blank test, so even a blank value is refused when
    // TotalAverageConflict names a conflict.
    const QString conflict = TotalAverageConflict(gridRows(), row, common::LeadingNumber(text));
    if (!conflict.isEmpty()) {
        platform::MsgBox(conflict);
        Txttotalaverage->selectAll();
        return;
    }
    // A blank total average stays put and does not move on to the subject average.
    if (text.trimmed().isEmpty())
        return;
    setCell(row, colTotalAverage, text);
    PlaceEditor(txtsubjectaverage, row, colSubjectAverage);
}

void frmClassRankSetup::txtsubjectaverage_Change()
{
    // Emptying this editor leaves the cell's earlier value in place.
    if (!txtsubjectaverage->text().trimmed().isEmpty())
        setCell(msgDetails->currentRow(), colSubjectAverage, txtsubjectaverage->text());
}

void frmClassRankSetup::txtsubjectaverage_Enter()
{
    // Enter on a blank subject average does not move on to the grade.
    if (txtsubjectaverage->text().trimmed().isEmpty())
        return;
    const int row = msgDetails->currentRow();
    setCell(row, colSubjectAverage, txtsubjectaverage->text());
    PlaceEditor(Txtgrade, row, colGrade);
}

void frmClassRankSetup::Txtgrade_Change()
{
    setCell(msgDetails->currentRow(), colGrade, Txtgrade->text());
}

void frmClassRankSetup::Txtgrade_Enter()
{
    const int row = msgDetails->currentRow();
    // A grade already used in another row is refused and the cell is emptied, so a repeated grade
    // cannot remain in the grid.
    if (GradeTaken(gridRows(), row, Txtgrade->text())) {
        platform::MsgBox(QString::fromLatin1(kGradesApart.refusal));
        setCell(row, colGrade, QString());
        return;
    }
    setCell(row, colGrade, Txtgrade->text());
    // Enter on the last row adds a numbered row, so the editor below always has a row to land on.
    if (row == msgDetails->rowCount() - 1)
        addNumberedRow();
    PlaceEditor(Txttotalaverage, row + 1, colTotalAverage);
}

void frmClassRankSetup::cmdDeleteRow_Click()
{
    // The serial number is the leading number of the text. rowToDelete gives -1 when no row is to
    // go, and it is also handed the raw text.
    const int n = int(common::LeadingNumber(txtDeleteSlNo->text()));
    const int row = rowToDelete(n, txtDeleteSlNo->text());
    if (row < 0)
        return;
    removeRow(row);
    HideEditors();
    // Renumbering keeps each serial number equal to its position, which cmdSave_Click writes as r
    // + 1.
    renumberRows();
    txtDeleteSlNo->clear();
}

// ---- Keys and leaving a control ------------------------------------------------------------

bool frmClassRankSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Tab in a grid editor moves on to the next cell, as Enter does.
    if (tabMovesOn(control, event))
        return true;
    if (!screenkit::IsEnterKey(event))
        return false;
    if (control == Txttotalaverage) {
        Txttotalaverage_Enter();
        return true;
    }
    if (control == txtsubjectaverage) {
        txtsubjectaverage_Enter();
        return true;
    }
    if (control == Txtgrade) {
        // Enter on a blank grade is swallowed, so it neither adds a row nor checks for a repeated
        // grade.
        if (Txtgrade->text().trimmed().isEmpty())
            return true;
        Txtgrade_Enter();
        return true;
    }
    if (control == dbcExam) {
        if (IsChosen(dbcExam))
            focusNextChild();
        return true;
    }
    if (control == cboClass) {
        // Enter on a chosen class fills the divisions and moves on to them, but only when the
        // division list is enabled.
        if (IsChosen(cboClass)) {
            LoadDivisions();
            if (cboDivision->isEnabled())
                cboDivision->setFocus();
        }
        return true;
    }
    if (control == cboDivision) {
        // Enter on the division reads the chosen setup, just as leaving the list does in
        // eventFilter.
        LoadSetup();
        return true;
    }
    if (control == txtDeleteSlNo) {
        if (cmdDeleteRow->isEnabled())
            cmdDeleteRow->setFocus();
        return true;
    }
    // Any other control gets Enter handling from pressButton; its result is returned as whether
    // the key was consumed.
    return pressButton(control);
}

bool frmClassRankSetup::eventFilter(QObject *watched, QEvent *event)
{
    // The frame being disabled by the screen itself is no user leaving.
    if (!m_quiet && leftWithinScreen(event) && fraMain->isEnabled()) {
        // Both Edit and Delete enabled means a stored setup is shown; the refreshes below are then
        // skipped so its selection stays as it is.
        const bool setupShown = cmdEdit->isEnabled() && cmdDelete->isEnabled();
        // The divisions are filled when leaving the class list only while the screen is not
        // editing a setup.
        if (watched == cboClass && !cmdEdit->isEnabled()) {
            LoadDivisions();
        } else if (watched == cboDivision) {
            // The read is deferred to the next turn of the event loop. If by then the frame has
            // been disabled, for example by Cancel, only the editors are hidden.
            QTimer::singleShot(0, this, [this] {
                if (fraMain->isEnabled())
                    LoadSetup();
                else
                    HideEditors();
            });
        } else if (watched == cmdAddExam && !setupShown) {
            // Leaving the exam button refills the exam list, so an exam added on the screen that
            // button opened can be chosen; the grid is emptied first.
            resetDetails();
            ChooseBlank(dbcExam);
            LoadExams();
        } else if (watched == cmdAddClass && !setupShown) {
            // The class list is refilled the same way; the divisions are blanked first because
            // they belong to the old class.
            quietly([this] { screenkit::blankList(cboDivision); });
            resetDetails();
            LoadClass();
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons ---------------------------------------------------------------------------

void frmClassRankSetup::cmdNew_Click()
{
    // The privilege checks use the letters N for New, E for Edit and X for Delete, asked under
    // this screen's form name.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setEntryMode(EntryMode::Adding);
    // Adding starts with the first row numbered 1.
    setCell(0, colSlNo, QStringLiteral("1"));
}

void frmClassRankSetup::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // Edit mode makes the save replace the setup read into m_shown rather than add a new one.
    mblnEditMode = true;
    setEntryMode(EntryMode::Editing);
    cmdSave->setFocus();
}

void frmClassRankSetup::cmdCancel_Click()
{
    quietly([this] {
        screenkit::blankList(cboDivision);
        screenkit::ClearControls(this);
    });
    // Empties the grid and m_shown, so nothing from the last setup reaches a later save or delete.
    resetDetails();
    setButtonStates(EntryMode::Idle);
    mblnEditMode = false;
    HideEditors();
    quietly([this] { fraMain->setEnabled(false); });
    cmdNew->setFocus();
    // The lists are refilled, so masters changed meanwhile show the next time a choice is made.
    LoadClass();
    LoadExams();
}

void frmClassRankSetup::cmdExit_Click()
{
    ExitForm();
}

void frmClassRankSetup::cmdAddExam_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmexamnamemaster"));
}

void frmClassRankSetup::cmdAddClass_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasClassSectionEntry"));
}

void frmClassRankSetup::cmdSave_Click()
{
    // The lists are checked in order: exam, class, division. The first one not chosen gets the
    // message and the focus.
    const struct
    {
        QComboBox *list;
        const char *message;
    } choices[] = { { dbcExam, "Select Exam Name" }, { cboClass, "Select Class" },
        { cboDivision, "Select Division" } };
    for (const auto &choice : choices) {
        if (!IsChosen(choice.list)) {
            platform::MsgBox(QString::fromLatin1(choice.message));
            choice.list->setFocus();
            return;
        }
    }
    const QList<BandRow> rows = gridRows();
    if (const auto refusal = CheckGradeBands(rows)) {
        platform::MsgBox(refusal->message);
        // A refusal tied to a row reopens that row: the grade column gets the grade editor, and
        // any other column gets the total average editor.
        if (refusal->row >= 0)
            PlaceEditor(refusal->column == colGrade ? Txtgrade : Txttotalaverage, refusal->row,
                refusal->column);
        return;
    }

    // Kept because cmdCancel_Click clears mblnEditMode before the message chooses between Updated
    // and Saved.
    const bool editing = mblnEditMode;
    QList<GradeBand> bands;
    for (int r = 0; r < rows.size(); ++r) {
        // Rows with a blank total average are left out, among them the trailing blank row that
        // Enter adds.
        if (rows.at(r).totalAverage.trimmed().isEmpty())
            continue;
        // The serial number of the row, which is its position in the grid.
        bands.append({ common::LeadingNumber(rows.at(r).totalAverage),
            common::LeadingNumber(rows.at(r).subjectAverage), rows.at(r).grade, r + 1 });
    }
    const GradeBandWrite write = SaveGradeBands(chosenSet(), bands, editing, m_shown);
    const common::DbResult &result = write.result;
    // Marks stored since the setup was read make the write report marksStored. The screen then
    // locks just as it does on reading.
    if (write.marksStored) {
        lockForMarks();
        return;
    }
    if (!result) {
        screenkit::showSaveFailure(result,
            QStringLiteral("'Classwise Rank-Grade Setup' Already Exists For This Division"));
        return;
    }
    // Only after a successful write; cmdCancel_Click then returns the screen to Idle.
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    cmdCancel_Click();
}

void frmClassRankSetup::cmdDelete_Click()
{
    // Delete needs a class and a division chosen; the exam is not checked here.
    if (!IsChosen(cboClass) || !IsChosen(cboDivision))
        return;
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (platform::MsgBox(
            QStringLiteral("Do You Want To Delete This 'Classwise Rank-Grade Setup' ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The delete is handed m_shown, the set read when the setup was loaded.
    const GradeBandWrite write = DeleteGradeBands(chosenSet(), m_shown);
    const common::DbResult &result = write.result;
    if (write.marksStored) {
        lockForMarks();
        return;
    }
    if (!result) {
        screenkit::showDeleteFailure(result);
        return;
    }
    // The screen is reset before the message is shown.
    cmdCancel_Click();
    platform::MsgBox(QStringLiteral("Record Deleted"));
}

} // namespace marks
