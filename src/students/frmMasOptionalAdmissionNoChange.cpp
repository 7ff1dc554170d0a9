/*
 * Lets a user give new optional admission numbers to every student of one class-division of the
 * current academic year and write them in one save. Edit enables the choice frame and grid, and
 * leaving the class or division box loads the division's students who have no TC number. Each
 * optional-number cell keeps, under kShownNumber, the value it showed when read. A floating line
 * edit laid over a clicked optional-number cell copies its text into that cell as it is typed, and
 * Enter checks the number against the other grid rows and a hidden grid of every stored number
 * before moving down. Save checks every row against the database and the rows above it, then
 * passes only changed rows to SaveOptionalNumbers, and reopens any row whose number was taken or
 * changed elsewhere.
 */
#include "students/frmMasOptionalAdmissionNoChange.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "students/StudentRules.h"
#include "students/StudentScreens.h"
#include "students/StudentStore.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace students {

namespace {

// Students placed in the chosen class and division for the year, leaving out any with a non-empty
// TCNo. LoadGrid reads the columns by index in this order: name, admission number, optional
// number, student code.
const char kStudents[]
    = "SELECT a.StudentName, a.AdmissionNo, a.OptionalAdmissionNo, a.StudentCode "
      "FROM StudentMaster a JOIN StudentClassDivision b ON a.StudentCode = b.StudentCode "
      "WHERE b.AcademicYearCode = :year AND b.ClassCode = :class AND b.DivisionCode = :division "
      "AND (a.TCNo IS NULL OR a.TCNo = '') ORDER BY a.StudentCode";
// Every student's code and optional number, with no year filter. They fill the hidden grid, so
// Enter can test a typed number against numbers held by students outside the shown division.
const char kAllNumbers[] = "SELECT StudentCode, OptionalAdmissionNo FROM StudentMaster";

// Column indexes of msgDetails, in the order of its header labels. Code is hidden in the
// constructor and holds the student code as text.
enum Column { SlNo, Name, AdmissionNo, OptionalNo, Code };

// The number a cell of the optional number column showed when it was read.
constexpr int kShownNumber = Qt::UserRole + 1;

// Returns a new item that the table owns once it is passed to setItem. Student code cells pass
// right alignment instead of the centred default.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// Gives an empty string for a cell with no item, so loops that reach the trailing empty row need
// no null checks.
QString textAt(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Starts in view state with both frames disabled and only Edit enabled. LoadGrid refuses to fill
// the grid until Edit has enabled Save. The hidden grid of stored numbers is loaded here, and
// again after a cancel or a save that found a clash.
frmMasOptionalAdmissionNoChange::frmMasOptionalAdmissionNoChange(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasOptionalAdmissionNoChange"), parent)
{
    setWindowTitle(QStringLiteral("Optional Admission No Change"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildChoiceFrame());
    layout->addWidget(buildGrid());
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);

    connectHandlers();

    screenkit::CenterForm(this);
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    // The code column stays hidden; studentCodeAt reads it to tell student rows from the trailing
    // empty row.
    msgDetails->setColumnHidden(Code, true);
    cmdEdit->setEnabled(true);
    cmdSave->setEnabled(false);
    LoadClass();
    LoadOptionalNumbers();
    // The editor stays hidden until PlaceEditor shows it over a cell.
    HideEditor();
}

// The class and division chosen.
QGroupBox *frmMasOptionalAdmissionNoChange::buildChoiceFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    dbcClass = new QComboBox(Frame1);
    dbcClass->setObjectName(QStringLiteral("dbcClass"));
    dbcDivision = new QComboBox(Frame1);
    dbcDivision->setObjectName(QStringLiteral("dbcDivision"));
    dbcClass->setMinimumWidth(120);
    dbcDivision->setMinimumWidth(120);
    auto *choose = new QHBoxLayout(Frame1);
    choose->addWidget(new QLabel(QStringLiteral("Class :"), Frame1));
    choose->addWidget(dbcClass);
    choose->addSpacing(24);
    choose->addWidget(new QLabel(QStringLiteral("Division :"), Frame1));
    choose->addWidget(dbcDivision);
    choose->addStretch(1);
    return Frame1;
}

// The students of the division with their numbers, and the editor of the
// optional number.
QGroupBox *frmMasOptionalAdmissionNoChange::buildGrid()
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    // Starts with one row because the grid always keeps one empty row after its students.
    msgDetails = new QTableWidget(1, 5, Frame2);
    msgDetails->setObjectName(QStringLiteral("msgDetails"));
    msgDetails->setHorizontalHeaderLabels(
        { QStringLiteral("S.No."), QStringLiteral("Student Name"), QStringLiteral("Admission No."),
            QStringLiteral("Optional Admission No."), QStringLiteral("StudentCode") });
    // Cells are never edited in place; only the floating editor changes an optional number.
    msgDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    msgDetails->verticalHeader()->setVisible(false);
    msgDetails->verticalHeader()->setDefaultSectionSize(22);
    msgDetails->setColumnWidth(SlNo, 50);
    msgDetails->setColumnWidth(Name, 260);
    msgDetails->setColumnWidth(AdmissionNo, 110);
    msgDetails->setColumnWidth(OptionalNo, 170);
    msgDetails->setMinimumSize(50 + 260 + 110 + 170 + 24, 300);
    screenkit::makeGridReadable(msgDetails);
    gridLayout->addWidget(msgDetails);
    // The floating editor of the optional number column lies over its cell.
    txtOptionalAdmissionNo
        = screenkit::MasterScreen::makeEdit(QStringLiteral("txtOptionalAdmissionNo"), 15,
            common::KeyFilter::AlphaNumeric, msgDetails->viewport());
    // Hidden grid of every stored code and optional number. LoadOptionalNumbers fills it and only
    // the Enter check reads it. Like the main grid, it keeps one empty trailing row.
    msgAdmissionNoDetails = new QTableWidget(1, 2, Frame2);
    msgAdmissionNoDetails->setObjectName(QStringLiteral("msgAdmissionNoDetails"));
    msgAdmissionNoDetails->setHorizontalHeaderLabels(
        { QStringLiteral("StudentCode"), QStringLiteral("OptionalAdmissionNo") });
    msgAdmissionNoDetails->setVisible(false);
    return Frame2;
}

QGroupBox *frmMasOptionalAdmissionNoChange::buildButtons()
{
    auto *frame4 = new QGroupBox(this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    cmdEdit = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), frame4);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), frame4);
    auto *buttons = new QHBoxLayout(frame4);
    buttons->addStretch(1);
    for (QPushButton *b : { cmdEdit, cmdSave, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch(1);
    return frame4;
}

void frmMasOptionalAdmissionNoChange::connectHandlers()
{
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasOptionalAdmissionNoChange::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasOptionalAdmissionNoChange::cmdSave_Click);
    connect(
        cmdCancel, &QPushButton::clicked, this, &frmMasOptionalAdmissionNoChange::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasOptionalAdmissionNoChange::cmdExit_Click);
    // Changing the class only refills the division list. The grid is reloaded when focus leaves a
    // box (see eventFilter).
    connect(dbcClass, &QComboBox::currentIndexChanged, this, [this] { dbcClass_Change(); });
    connect(msgDetails, &QTableWidget::cellClicked, this,
        &frmMasOptionalAdmissionNoChange::msgDetails_Click);
    // The editor is placed by pixel geometry over its cell, so any scroll hides it rather than
    // leave it over the wrong cell.
    connect(
        msgDetails->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditor(); });
    connect(msgDetails->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { HideEditor(); });
    // Each keystroke copies the trimmed text into the current row's cell, so the grid holds typed
    // numbers even when the user never presses Enter.
    connect(txtOptionalAdmissionNo, &QLineEdit::textChanged, this,
        [this] { txtOptionalAdmissionNo_Change(); });
    // Focus leaving either box is caught in eventFilter and loads the grid.
    dbcClass->installEventFilter(this);
    dbcDivision->installEventFilter(this);
}

// ---- Lists and grids ----------------------------------------------------------------------

void frmMasOptionalAdmissionNoChange::LoadClass()
{
    screenkit::fillList(dbcClass, classes::ClassList(), true);
    // Called directly so the division list follows the class that is current after the refill.
    dbcClass_Change();
}

void frmMasOptionalAdmissionNoChange::dbcClass_Change()
{
    // With no class chosen, the division list is emptied instead of loaded for a code.
    if (!screenkit::listText(dbcClass).trimmed().isEmpty()) {
        screenkit::fillList(dbcDivision,
            classes::DivisionList(screenkit::boundCode(dbcClass), classes::DivisionOrder::Name),
            false);
    } else {
        dbcDivision->clear();
    }
}

void frmMasOptionalAdmissionNoChange::dbcClassOrDivision_Validate(QComboBox *box)
{
    // A blank box resets the grid to one empty row. LoadGrid then returns early because a choice
    // is blank.
    if (screenkit::listText(box).trimmed().isEmpty()) {
        msgDetails->setRowCount(0);
        msgDetails->setRowCount(1);
    }
    LoadGrid();
}

void frmMasOptionalAdmissionNoChange::LoadGrid()
{
    // Loads nothing unless both boxes hold a choice and the screen is in edit state, with Save and
    // both boxes enabled. In any other case the grid keeps what it had.
    if (screenkit::listText(dbcDivision).trimmed().isEmpty()
        || screenkit::listText(dbcClass).trimmed().isEmpty() || !cmdSave->isEnabled()
        || !dbcDivision->isEnabled() || !dbcClass->isEnabled())
        return;
    QSqlQuery students = common::prepared(QString::fromLatin1(kStudents),
        { { "year", common::gintAcademicYearCode }, { "class", screenkit::boundCode(dbcClass) },
            { "division", screenkit::boundCode(dbcDivision) } });
    // A query error is shown and the grid is left as it was.
    if (students.lastError().isValid()) {
        screenkit::showEngineError(students);
        return;
    }
    HideEditor();
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    // Each row is written at index n before n is incremented, then the count grows to n + 1 so an
    // empty row always follows. For three students, rows 0 to 2 are filled, the row count is 4,
    // and S.No. shows 1 to 3.
    int n = 0;
    const bool read = screenkit::readRowsOrTell(students, [&] {
        const int row = n++;
        msgDetails->setItem(row, SlNo, cell(QString::number(n)));
        msgDetails->setItem(row, Name, cell(students.value(0).toString()));
        msgDetails->setItem(row, AdmissionNo, cell(students.value(1).toString()));
        QTableWidgetItem *number = cell(students.value(2).toString());
        // Keeps the number as read, so Save can tell changed rows from untouched ones by comparing
        // the cell text with this value.
        number->setData(kShownNumber, students.value(2).toString());
        msgDetails->setItem(row, OptionalNo, number);
        msgDetails->setItem(
            row, Code, cell(students.value(3).toString(), Qt::AlignRight | Qt::AlignVCenter));
        msgDetails->setRowCount(n + 1);
    });
    // Part of a division is not offered for a save.
    if (!read) {
        // Resetting to one empty row leaves Save with no student rows to write.
        msgDetails->setRowCount(0);
        msgDetails->setRowCount(1);
        return;
    }
    // An empty division is reported and focus returns to the division box so another can be
    // chosen.
    if (n == 0) {
        platform::MsgBox(QStringLiteral("'Student Admission Entry' Is Not Made For This Division"));
        dbcDivision->setFocus();
    }
}

void frmMasOptionalAdmissionNoChange::LoadOptionalNumbers()
{
    QSqlQuery numbers = common::prepared(QString::fromLatin1(kAllNumbers));
    msgAdmissionNoDetails->setRowCount(0);
    msgAdmissionNoDetails->setRowCount(1);
    int row = 0;
    // Uses the same trailing-row scheme as LoadGrid. If reading stops part way, the grid is reset
    // to one empty row, and the Enter check then finds no stored numbers.
    if (!screenkit::readRowsOrTell(numbers, [&] {
            msgAdmissionNoDetails->setItem(
                row, 0, new QTableWidgetItem(numbers.value(0).toString()));
            msgAdmissionNoDetails->setItem(
                row, 1, new QTableWidgetItem(numbers.value(1).toString()));
            msgAdmissionNoDetails->setRowCount(++row + 1);
        })) {
        msgAdmissionNoDetails->setRowCount(0);
        msgAdmissionNoDetails->setRowCount(1);
    }
}

int frmMasOptionalAdmissionNoChange::studentCodeAt(int row) const
{
    // Callers treat a result of zero or less as a row without a student.
    return int(common::LeadingNumber(textAt(msgDetails, row, Code)));
}

// ---- The floating editor ----------------------------------------------------------------------

void frmMasOptionalAdmissionNoChange::HideEditor()
{
    txtOptionalAdmissionNo->setVisible(false);
}

void frmMasOptionalAdmissionNoChange::PlaceEditor(int row, int column)
{
    // Hiding first makes the textChanged handler, which acts only while the editor is visible,
    // ignore text set during the move.
    HideEditor();
    // Makes this row current, because the change and Enter handlers both act on the current row.
    msgDetails->setCurrentCell(row, column);
    QTableWidgetItem *item = msgDetails->item(row, column);
    // A row without an item gets an empty one, since visualItemRect needs an item to measure.
    if (!item) {
        item = cell(QString());
        msgDetails->setItem(row, column, item);
    }
    // The rectangle is relative to the viewport, which is also the editor's parent.
    txtOptionalAdmissionNo->setGeometry(msgDetails->visualItemRect(item));
    {
        // Copying the cell in is no change of the cell.
        const QSignalBlocker blocker(txtOptionalAdmissionNo);
        txtOptionalAdmissionNo->setText(item->text().trimmed());
    }
    screenkit::SelectText(txtOptionalAdmissionNo);
    txtOptionalAdmissionNo->setVisible(true);
    // When the frame holding the grid is disabled, the editor is disabled with it, so it is hidden
    // again instead of being left on show.
    if (txtOptionalAdmissionNo->isEnabled())
        txtOptionalAdmissionNo->setFocus();
    else
        HideEditor();
}

void frmMasOptionalAdmissionNoChange::msgDetails_Click(int row, int column)
{
    HideEditor();
    // The editor opens only in edit state, with class and division chosen, on the optional-number
    // column of a row that holds a student name. A click anywhere else just hides it.
    if (cmdSave->isEnabled() && !screenkit::listText(dbcClass).trimmed().isEmpty()
        && !screenkit::listText(dbcDivision).trimmed().isEmpty() && column == OptionalNo
        && !textAt(msgDetails, row, Name).trimmed().isEmpty())
        PlaceEditor(row, OptionalNo);
}

void frmMasOptionalAdmissionNoChange::txtOptionalAdmissionNo_Change()
{
    // Ignores changes made while the editor is hidden.
    if (!txtOptionalAdmissionNo->isVisible())
        return;
    const int row = msgDetails->currentRow();
    if (row < 0)
        return;
    QTableWidgetItem *item = msgDetails->item(row, OptionalNo);
    if (!item)
        msgDetails->setItem(row, OptionalNo, item = cell(QString()));
    item->setText(txtOptionalAdmissionNo->text().trimmed());
}

void frmMasOptionalAdmissionNoChange::txtOptionalAdmissionNo_Enter()
{
    const int row = msgDetails->currentRow();
    const QString number = txtOptionalAdmissionNo->text().trimmed();
    // A blank number is refused and the editor reopens on the same row.
    if (common::IsBlank(number)) {
        platform::MsgBox(QString::fromLatin1(students::kOptionalAdmissionNoRequired.refusal));
        PlaceEditor(row, OptionalNo);
        return;
    }
    // Exactly as typed: the numbers given in the grid, saved or not, and the
    // stored numbers of every other student.
    bool taken = false;
    // Stopping before rowCount() - 1 skips the trailing empty row, and the current row is skipped
    // so the number does not match itself. This comparison is case-sensitive, while the check in
    // Save ignores case.
    for (int r = 0; r < msgDetails->rowCount() - 1 && !taken; ++r)
        taken = r != row && textAt(msgDetails, r, OptionalNo).trimmed() == number;
    const QString ownCode = textAt(msgDetails, row, Code);
    // Stored numbers are matched by the student code text, so the student's own stored number does
    // not count as taken.
    for (int r = 0; r < msgAdmissionNoDetails->rowCount() - 1 && !taken; ++r)
        taken = textAt(msgAdmissionNoDetails, r, 0) != ownCode
            && textAt(msgAdmissionNoDetails, r, 1).trimmed() == number;
    // On a clash the user is told, the cell is cleared, and the editor text is selected for
    // retyping in place.
    if (taken) {
        platform::MsgBox(QString::fromLatin1(students::kOptionalAdmissionNoTaken));
        if (QTableWidgetItem *item = msgDetails->item(row, OptionalNo))
            item->setText(QString());
        screenkit::SelectText(txtOptionalAdmissionNo);
        return;
    }
    // Stops when there is no row below the current one.
    if (row >= msgDetails->rowCount() - 1)
        return;
    // Moves the editor down when the next row holds a student. After the last student, whose next
    // row is the empty one, focus goes to Save.
    if (studentCodeAt(row + 1) > 0)
        PlaceEditor(row + 1, OptionalNo);
    else
        cmdSave->setFocus();
}

// ---- Keys
// ----------------------------------------------------------------------------------------

bool frmMasOptionalAdmissionNoChange::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Returning true marks the key as handled, so a single quote is dropped on every control of
    // the form.
    if (event->text() == QLatin1String("'"))
        return true;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && control == txtOptionalAdmissionNo) {
        txtOptionalAdmissionNo_Enter();
        return true;
    }
    // Enter in a box moves focus on, and the focus-out that follows loads the grid through
    // eventFilter.
    if (enter && (control == dbcClass || control == dbcDivision)) {
        focusNextChild();
        return true;
    }
    return false;
}

bool frmMasOptionalAdmissionNoChange::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == dbcClass || watched == dbcDivision)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing focus to the box's own popup or to another window does not count as leaving the
        // box. Any other focus loss validates the box and reloads the grid.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            dbcClassOrDivision_Validate(static_cast<QComboBox *>(watched));
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons
// -----------------------------------------------------------------------------------

void frmMasOptionalAdmissionNoChange::cmdEdit_Click()
{
    // Edit only enables the choices. The grid stays empty until a class and division are chosen
    // and a box loses focus.
    Frame1->setEnabled(true);
    Frame2->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    dbcClass->setFocus();
}

void frmMasOptionalAdmissionNoChange::cmdSave_Click()
{
    if (screenkit::listText(dbcClass).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"));
        dbcClass->setFocus();
        return;
    }
    if (screenkit::listText(dbcDivision).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division"));
        dbcDivision->setFocus();
        return;
    }
    // The count leaves out the trailing empty row.
    const int rows = msgDetails->rowCount() - 1;
    // First pass: every student row is checked before anything is written. The first failure
    // reopens that row and stops the save.
    for (int row = 0; row < rows; ++row) {
        const int code = studentCodeAt(row);
        if (code <= 0)
            continue;
        const QString number = textAt(msgDetails, row, OptionalNo).trimmed();
        if (number.isEmpty()) {
            platform::MsgBox(QStringLiteral("Optional Admission No. Should Not Be Empty"));
            PlaceEditor(row, OptionalNo);
            return;
        }
        common::DbResult failure;
        // A count with no value means the read failed and stops the save. Any count above zero
        // refuses the number.
        const auto count = students::CountOptionalNoHolders(number, code, &failure);
        if (!count) {
            screenkit::showReadFailure(failure);
            return;
        }
        // Two rows given one number (moving from cell to cell without Enter)
        // would both be written: the register holds no number twice.
        bool givenAbove = false;
        // Because case is ignored here, two rows typed as A1 and a1 are refused, even though the
        // Enter check let both pass.
        for (int above = 0; above < row && !givenAbove; ++above)
            givenAbove = studentCodeAt(above) > 0
                && textAt(msgDetails, above, OptionalNo)
                        .trimmed()
                        .compare(number, Qt::CaseInsensitive)
                    == 0;
        if (*count > 0 || givenAbove) {
            platform::MsgBox(QString::fromLatin1(students::kOptionalAdmissionNoTaken));
            PlaceEditor(row, OptionalNo);
            return;
        }
    }

    QList<students::OptionalNumberChange> changes;
    // Second pass: builds the list of rows whose trimmed number differs from the one read.
    for (int row = 0; row < rows; ++row) {
        const int code = studentCodeAt(row);
        const QTableWidgetItem *item = msgDetails->item(row, OptionalNo);
        const QString number = textAt(msgDetails, row, OptionalNo).trimmed();
        const QString shown = item ? item->data(kShownNumber).toString() : QString();
        // Only the numbers changed on this screen are written.
        if (code <= 0 || number == shown)
            continue;
        // Each change carries its grid row, which the save reports back as takenRow or changedRow,
        // and the number shown when the row was read.
        changes.append({ row, code, number, shown });
    }
    const students::OptionalNumberSave save = students::SaveOptionalNumbers(changes);
    const common::DbResult &result = save.result;
    // A row whose number another workstation changed or gave away since the
    // list was read, and the number stored for it now.
    const int changedRow = save.changedRow;
    const int takenRow = save.takenRow;
    const QString &storedNow = save.storedNow;
    // A failed write is shown, with the taken-number text given to showSaveFailure, and the screen
    // stays as it is.
    if (!result) {
        screenkit::showSaveFailure(
            result, QString::fromLatin1(students::kOptionalAdmissionNoTaken));
        return;
    }
    // A number given away meanwhile: the hidden grid is refreshed so Enter sees the new holder,
    // and the row reopens for another number.
    if (takenRow >= 0) {
        platform::MsgBox(QString::fromLatin1(students::kOptionalAdmissionNoTaken));
        LoadOptionalNumbers();
        PlaceEditor(takenRow, OptionalNo);
        return;
    }
    if (changedRow >= 0) {
        // The row now shows the stored number, to be changed again or kept;
        // the other rows keep what was typed.
        platform::MsgBox(
            QStringLiteral("Optional Admission No. Of This Student Has Been Changed Meanwhile"));
        QTableWidgetItem *item = msgDetails->item(changedRow, OptionalNo);
        // Updating kShownNumber as well makes the stored number the new baseline, so saving again
        // without retyping writes nothing for this row.
        item->setData(kShownNumber, storedNow);
        item->setText(storedNow);
        LoadOptionalNumbers();
        PlaceEditor(changedRow, OptionalNo);
        return;
    }
    platform::MsgBox(QStringLiteral("Record Updated"));
    // On success the screen returns to view state through cancel.
    cmdCancel_Click();
}

void frmMasOptionalAdmissionNoChange::cmdCancel_Click()
{
    HideEditor();
    screenkit::ClearControls(this);
    Frame1->setEnabled(false);
    cmdEdit->setEnabled(true);
    // With Save disabled the screen is back in view state, where LoadGrid and the editor refuse to
    // act.
    cmdSave->setEnabled(false);
    // Reloads the stored numbers so the next edit checks against what was just written.
    LoadOptionalNumbers();
    LoadClass();
    cmdEdit->setFocus();
}

void frmMasOptionalAdmissionNoChange::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
