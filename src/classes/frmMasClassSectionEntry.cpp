/*
 * Edits the school's classes and their divisions in two grids. The class grid holds hidden columns
 * for the division count the division list was last built for, the count as loaded, and the class
 * code. The division grid shows the current class's divisions, which are kept in the in-memory
 * store m_store. Editing happens in floating line editors placed over a clicked cell: their text
 * changes write straight into the cells, and a changed division count rebuilds that class's
 * divisions. Enter moves from name to divisions to order, then to the next row's name, adding a
 * row after the last one. A guidance panel covers the screen until its Close button is pressed,
 * which loads the stored classes. Save checks the rows, hands rows, store, loaded codes and the
 * set read at load to SaveClasses, renumbers shared orders, and reloads through Cancel.
 */
#include "classes/frmMasClassSectionEntry.h"

#include "classes/ClassStore.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace classes {

namespace {

const char kCaption[] = "Class Section Entry";

// Classes arrive in class order, so the grid rows follow the top-down order the guidance asks for;
// LoadData reads the four columns by position 0 to 3.
const char kLoadClasses[] = "SELECT ClassCode, ClassName, NoOfDivisions, ClassOrder "
                            "FROM ClassDivisionMaster ORDER BY ClassOrder";
// All divisions of all classes are read in one pass into m_store; within a class they come by
// DivisionCode descending.
const char kLoadDivisions[] = "SELECT ClassCode, DivisionName, DivisionCode "
                              "FROM ClassDivisionDetails ORDER BY ClassCode, DivisionCode DESC";

// Escape, Tab and Backtab are left to other handling; any key that produces text, plus Return and
// Enter, counts as typed. A Left arrow has empty text and returns false; "a" returns true.
bool isTypedKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab
        || event->key() == Qt::Key_Backtab)
        return false;
    return !event->text().isEmpty() || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter;
}

// Enter and Backspace always pass; anything else must be one ASCII digit. "7" passes; an
// Arabic-Indic digit is a digit to QChar but its code is 128 or above, so it is refused, as is a
// key with no text.
bool isDigitOrControl(const QKeyEvent *event)
{
    const QString text = event->text();
    if (screenkit::IsEnterKey(event) || event->key() == Qt::Key_Backspace)
        return true;
    return text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128;
}

// Editors start hidden and take focus only by click, so keyboard focus never lands on them until
// MoveControls places and shows one; the length limit and optional key filter go to limitEditor.
QLineEdit *makeEditor(const QString &name, int maxLength, QWidget *parent,
    std::optional<common::KeyFilter> filter = std::nullopt)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    screenkit::limitEditor(edit, maxLength, filter);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->hide();
    return edit;
}

} // namespace

frmMasClassSectionEntry::frmMasClassSectionEntry(QWidget *parent)
    : screenkit::GridEntryScreen(QStringLiteral("frmMasClassSectionEntry"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    Label1 = new QLabel(
        QStringLiteral("Priority Number Is Auto Generated Number. Higher Class Will Have "
                       "The Top Priority, Eg. 12th Standard Will Have 1. So Enter The Class "
                       "Name In Desending Order."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto *grids = new QHBoxLayout;
    // The order of these calls matters: the division grid registers the editors and entry areas
    // made by the class grid, and connectHandlers needs the buttons, the row delete and the
    // guidance's Close button to exist.
    buildClassGrid(grids);
    buildDivisionGrid(grids);
    layout->addLayout(grids, 1);
    buildButtons(layout);
    buildGuidance();
    connectHandlers();

    // Form_Load: nothing can be entered until the guidance panel is closed.
    screenkit::CenterForm(this);
    // Every entry area and the button frame stay disabled until cmdClose_Click; LoadData then sets
    // the button states.
    Frame1->setEnabled(false);
    fraButtons->setEnabled(false);
    fraClassDetails->setEnabled(false);
    fraDivisionDetails->setEnabled(false);
    resize(760, 560);
    // The guidance is all that works until it is closed: its Close button
    // has the keys from the start.
    cmdClose->setFocus();
}

// The class grid has seven columns; the last three have width 0 and carry the bookkeeping values
// the user never edits. The editors are children of the grid's viewport so they sit over its
// cells. A name takes at most 4 characters; the division count and class order take at most 2
// numeric characters each.
void frmMasClassSectionEntry::buildClassGrid(QHBoxLayout *grids)
{
    fraClassDetails = new QGroupBox(QStringLiteral("Class Details"), this);
    fraClassDetails->setObjectName(QStringLiteral("fraClassDetails"));
    // Column 4 is the count the division list was last built for and is updated as the count
    // changes; column 5 is the count as loaded and is only written by LoadData; column 6 is the
    // class code that ties a row to its divisions in m_store.
    msgClassDetails = screenkit::makeGrid(QStringLiteral("msgClassDetails"),
        { QStringLiteral("S.No"), QStringLiteral("Class Name"), QStringLiteral("No. Of Divisions"),
            QStringLiteral("Class Order"), QStringLiteral("OldNoofdivisions"),
            QStringLiteral("OldDivision"), QStringLiteral("Classcode") },
        { 50, 120, 120, 110, 0, 0, 0 }, fraClassDetails);
    setEntryGrid(msgClassDetails);
    msgClassDetails->setMinimumHeight(300);
    screenkit::setCentredColumns(msgClassDetails, { colDivisions, colOrder });
    auto *classLayout = new QVBoxLayout(fraClassDetails);
    classLayout->addWidget(msgClassDetails);
    txtClassName = makeEditor(QStringLiteral("txtClassName"), 4, msgClassDetails->viewport());
    txtNoOfDivisions = makeEditor(QStringLiteral("txtNoOfDivisions"), 2,
        msgClassDetails->viewport(), common::KeyFilter::Numeric);
    txtClassOrder = makeEditor(QStringLiteral("txtClassOrder"), 2, msgClassDetails->viewport(),
        common::KeyFilter::Numeric);
    grids->addWidget(fraClassDetails, 3);
}

// The divisions of the current class, and below them the row delete.
void frmMasClassSectionEntry::buildDivisionGrid(QHBoxLayout *grids)
{
    // The right side stacks the division grid above the row delete frame, and together they take
    // two parts of width against the class grid's three.
    auto *right = new QVBoxLayout;
    fraDivisionDetails = new QGroupBox(QStringLiteral("Division Details"), this);
    fraDivisionDetails->setObjectName(QStringLiteral("fraDivisionDetails"));
    msgDivisionDetails = screenkit::makeGrid(QStringLiteral("msgDivisionDetails"),
        { QStringLiteral("Sl.No."), QStringLiteral("Division Name"), QStringLiteral("ClassCode") },
        { 60, 140, 0 }, fraDivisionDetails);
    auto *divisionLayout = new QVBoxLayout(fraDivisionDetails);
    divisionLayout->addWidget(msgDivisionDetails);
    // A division name takes at most 3 characters.
    txtDivisionName
        = makeEditor(QStringLiteral("txtDivisionName"), 3, msgDivisionDetails->viewport());
    setEditors({ txtClassName, txtNoOfDivisions, txtClassOrder, txtDivisionName });
    right->addWidget(fraDivisionDetails, 1);

    Frame1 = new QGroupBox(QStringLiteral("Delete Row"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *deleteLayout = new QHBoxLayout(Frame1);
    Label2 = new QLabel(QStringLiteral("S.No. :"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // makeRowDelete creates txtDeleteSlNo and cmdDeleteRow inside Frame1; they are laid out just
    // below.
    makeRowDelete(Frame1, 2, 50, false);
    deleteLayout->addWidget(Label2);
    deleteLayout->addWidget(txtDeleteSlNo);
    deleteLayout->addWidget(cmdDeleteRow);
    deleteLayout->addStretch();
    right->addWidget(Frame1);
    grids->addLayout(right, 2);
    setEntryAreas({ fraClassDetails, fraDivisionDetails, Frame1 });
}

void frmMasClassSectionEntry::buildButtons(QVBoxLayout *layout)
{
    // The button frame is built without a delete button: whole classes are removed only through
    // the row delete. makeButtonFrame provides cmdNew, cmdEdit, cmdSave, cmdCancel and cmdExit,
    // which connectHandlers wires up.
    fraButtons = makeButtonFrame(QStringLiteral("fraButtons"), ButtonOrder::WithoutDelete);
    setButtonStates(EntryMode::Idle);
    layout->addWidget(fraButtons);
}

void frmMasClassSectionEntry::connectHandlers()
{
    connect(cmdClose, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdClose_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdExit_Click);
    connect(
        cmdDeleteRow, &QPushButton::clicked, this, &frmMasClassSectionEntry::cmdDeleteRow_Click);
    connect(msgClassDetails, &QTableWidget::cellClicked, this,
        &frmMasClassSectionEntry::msgClassDetails_Click);
    connect(msgDivisionDetails, &QTableWidget::cellClicked, this,
        &frmMasClassSectionEntry::msgDivisionDetails_Click);
    // Scrolling either grid hides the floating editors, which are placed over fixed viewport
    // positions.
    hideEditorsOnScroll(msgClassDetails);
    hideEditorsOnScroll(msgDivisionDetails);
    connect(
        txtClassName, &QLineEdit::textChanged, this, &frmMasClassSectionEntry::txtClassName_Change);
    connect(txtNoOfDivisions, &QLineEdit::textChanged, this,
        &frmMasClassSectionEntry::txtNoOfDivisions_Change);
    connect(txtClassOrder, &QLineEdit::textChanged, this,
        &frmMasClassSectionEntry::txtClassOrder_Change);
    connect(txtDivisionName, &QLineEdit::textChanged, this,
        &frmMasClassSectionEntry::txtDivisionName_Change);
    // txtDeleteSlNo_Change takes no text, so a lambda drops the argument that textChanged sends.
    connect(txtDeleteSlNo, &QLineEdit::textChanged, this, [this] { txtDeleteSlNo_Change(); });
}

// The guidance panel is not put in the form's layout; it floats over the whole screen, and
// resizeEvent sizes it. raise keeps it above the grids and buttons, and its Close button is the
// only way into the screen.
void frmMasClassSectionEntry::buildGuidance()
{
    fraAboutEntry = new QFrame(this);
    fraAboutEntry->setObjectName(QStringLiteral("fraAboutEntry"));
    fraAboutEntry->setFrameShape(QFrame::Box);
    fraAboutEntry->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(fraAboutEntry);
    layout->setContentsMargins(24, 18, 24, 18);
    Image1 = new QLabel(fraAboutEntry);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setWordWrap(true);
    Image1->setTextFormat(Qt::RichText);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setText(QStringLiteral(
        "<p><b>Create the classes from the highest class down.</b></p>"
        "<p>A sample for a school with classes up to the 12th standard:</p>"
        "<table border='1' cellspacing='0' cellpadding='4'>"
        "<tr><th>Class Name</th><th>No. Of Divisions</th><th>Class Order</th></tr>"
        "<tr><td>12th</td><td align='center'>2</td><td align='center'>1</td></tr>"
        "<tr><td>11th</td><td align='center'>2</td><td align='center'>2</td></tr>"
        "<tr><td align='center'>.</td><td align='center'>.</td><td align='center'>.</td></tr>"
        "<tr><td align='center'>.</td><td align='center'>.</td><td align='center'>.</td></tr>"
        "<tr><td>1st</td><td align='center'>2</td><td align='center'>12</td></tr>"
        "<tr><td>U.K.G.</td><td align='center'>2</td><td align='center'>13</td></tr>"
        "</table>"
        "<p>Classes created in another order should have their class order changed as in "
        "the sample, because the classes are arranged by their class order.</p>"
        "<p><b>This order is very important: promoting and detaining students does not work "
        "properly without it.</b></p>"));
    layout->addWidget(Image1, 1);
    cmdClose = screenkit::makeButton(
        QStringLiteral("cmdClose"), QStringLiteral("C&lose"), fraAboutEntry);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdClose);
    layout->addLayout(row);
    fraAboutEntry->raise();
}

// Because the panel is outside the layout, its geometry follows the form by hand: it is inset 20
// pixels on each side, so a 760 by 560 form gives a 720 by 520 panel at (20, 20). The null check
// covers a resize that comes before buildGuidance has run.
void frmMasClassSectionEntry::resizeEvent(QResizeEvent *event)
{
    screenkit::ChildForm::resizeEvent(event);
    if (fraAboutEntry)
        fraAboutEntry->setGeometry(rect().adjusted(20, 20, -20, -20));
}

// ---- Grid helpers ------------------------------------------------------------

int frmMasClassSectionEntry::currentClassRow() const
{
    // With no current cell, currentRow is -1; clamping it to 0 makes every helper address the
    // first row instead of an invalid one.
    return qMax(0, msgClassDetails->currentRow());
}

int frmMasClassSectionEntry::classCodeOf(int row) const
{
    // The hidden code cell is read through CellNumber; the checks against 0 below treat 0 as a row
    // that has no code yet.
    return CellNumber(screenkit::cellText(msgClassDetails, row, colClassCode));
}

QString frmMasClassSectionEntry::className(int row) const
{
    return screenkit::cellText(msgClassDetails, row, colName);
}

// A new row's code on the screen follows the largest code on the screen and
// in the table; it only ties the row to its divisions until Save, which gives
// the class its stored code (SaveClasses). Nothing after a read of the table
// that failed, which has been told.
std::optional<int> frmMasClassSectionEntry::NewClassCode() const
{
    // With codes 1, 2 and 5 on the screen and a stored highest code of 7, the new code is 8; rows
    // still unsaved count as well, so two new rows never share a code.
    int highest = 0;
    for (int r = 0; r < msgClassDetails->rowCount(); ++r)
        highest = qMax(highest, classCodeOf(r));
    common::DbResult unread;
    const std::optional<int> stored = HighestClassCode(&unread);
    if (!stored) {
        screenkit::showReadFailure(unread);
        return std::nullopt;
    }
    return qMax(highest, *stored) + 1;
}

// Raw cell text is passed, untrimmed and unparsed, so CheckClassEntry judges what was actually
// typed; the code is the only parsed value.
QList<ClassRow> frmMasClassSectionEntry::classRows() const
{
    QList<ClassRow> rows;
    for (int r = 0; r < msgClassDetails->rowCount(); ++r)
        rows.append({ className(r), screenkit::cellText(msgClassDetails, r, colDivisions),
            screenkit::cellText(msgClassDetails, r, colOrder), classCodeOf(r) });
    return rows;
}

// Index r of the list is grid row r, which ShiftClassOrders relies on when it writes the orders
// back.
QStringList frmMasClassSectionEntry::classOrders() const
{
    QStringList orders;
    for (int r = 0; r < msgClassDetails->rowCount(); ++r)
        orders << screenkit::cellText(msgClassDetails, r, colOrder);
    return orders;
}

// ---- The floating editors -------------------------------------------------------

void frmMasClassSectionEntry::MoveControls(
    QTableWidget *gridname, QLineEdit *ctrl, int lngRowno, int lngColno)
{
    // Only one editor shows at a time. When placeOver cannot place the editor, every editor stays
    // hidden.
    HideEditors();
    if (!placeOver(gridname, ctrl, lngRowno, lngColno))
        return;
    // Loading the editor runs its change rule on the row it now stands on.
    ctrl->setText(screenkit::cellText(gridname, lngRowno, lngColno));
    showEditor(ctrl);
}

// Kept as the name the handlers use; it only hides the editors.
void frmMasClassSectionEntry::HideControls()
{
    HideEditors();
}

// NoUpdate moves the current cell without touching the selection, so currentClassRow already
// points at the clicked row when LoadOldDetails shows that class's stored divisions. Clicks on
// S.No or on the hidden columns open no editor.
void frmMasClassSectionEntry::msgClassDetails_Click(int row, int column)
{
    HideControls();
    msgClassDetails->setCurrentCell(row, column, QItemSelectionModel::NoUpdate);
    LoadOldDetails();
    if (column == colName)
        MoveControls(msgClassDetails, txtClassName, row, colName);
    else if (column == colDivisions)
        MoveControls(msgClassDetails, txtNoOfDivisions, row, colDivisions);
    else if (column == colOrder)
        MoveControls(msgClassDetails, txtClassOrder, row, colOrder);
}

// Only the name column is editable, so a click anywhere on a division row opens the name editor
// over column 1.
void frmMasClassSectionEntry::msgDivisionDetails_Click(int row, int)
{
    if (row >= 0)
        MoveControls(msgDivisionDetails, txtDivisionName, row, 1);
}

// m_quiet is set while Cancel empties the editors, so clearing them does not write into the grid.
// A blank name is never written, so clearing the editor leaves the cell's last name in place;
// other names are written trimmed.
void frmMasClassSectionEntry::txtClassName_Change(const QString &text)
{
    if (m_quiet || text.trimmed().isEmpty())
        return;
    screenkit::setCellText(msgClassDetails, currentClassRow(), colName, text.trimmed());
}

// Returns true when the name was refused, the reverse of a pass. Every other row is compared
// through kClassNamesApart, and each match shows the refusal and keeps the text selected in the
// editor. mblnNameRefused is set here and cleared only when Enter is pressed on a non-blank name.
bool frmMasClassSectionEntry::txtClassName_Validate()
{
    const QString name = txtClassName->text();
    const int current = currentClassRow();
    bool refused = false;
    for (int r = 0; r < msgClassDetails->rowCount(); ++r) {
        if (r == current || !kClassNamesApart.same(className(r), name))
            continue;
        platform::MsgBox(QString::fromLatin1(kClassNamesApart.refusal));
        screenkit::SelectText(txtClassName);
        refused = true;
        mblnNameRefused = true;
        if (txtClassName->isVisible())
            txtClassName->setFocus();
    }
    return refused;
}

// The count is written into the cell on every keystroke. A blank or zero count empties the
// division list and sets the built-for count to 0. A count that differs from the built-for count
// rebuilds the defaults: with 2 built, typing 3 builds three default divisions and records 3. An
// unchanged count shows the stored divisions, so renamed divisions survive only while the count
// stays the same.
void frmMasClassSectionEntry::txtNoOfDivisions_Change(const QString &text)
{
    if (m_quiet)
        return;
    const int row = currentClassRow();
    screenkit::setCellText(msgClassDetails, row, colDivisions, text);
    if (CellNumber(text) == 0) {
        LoadDivisions();
        screenkit::setCellText(msgClassDetails, row, colOldNoOfDivisions, QStringLiteral("0"));
    }
    const int count = CellNumber(screenkit::cellText(msgClassDetails, row, colDivisions));
    if (count != CellNumber(screenkit::cellText(msgClassDetails, row, colOldNoOfDivisions))) {
        LoadDivisions();
        screenkit::setCellText(msgClassDetails, row, colOldNoOfDivisions, QString::number(count));
    } else {
        LoadOldDetails();
    }
}

// The class's entries in m_store are removed first, so default divisions replace renamed ones. The
// count for the defaults is read from the editor, not the cell; the change handler has just made
// the two equal, and cmdDeleteRow empties the cell so this returns before reading the editor.
void frmMasClassSectionEntry::LoadDivisions()
{
    const int row = currentClassRow();
    const int code = classCodeOf(row);
    msgDivisionDetails->setRowCount(0);
    m_store.removeClass(code);
    if (CellNumber(screenkit::cellText(msgClassDetails, row, colDivisions)) <= 0)
        return;
    const int count = CellNumber(txtNoOfDivisions->text());
    m_store.setDefaultDivisions(code, count);
    for (int k = 1; k <= count; ++k) {
        const int r = screenkit::appendRow(msgDivisionDetails);
        screenkit::setCellText(msgDivisionDetails, r, 0, QString::number(k));
        screenkit::setCellText(msgDivisionDetails, r, 1, DefaultDivisionName(k));
        screenkit::setCellText(msgDivisionDetails, r, 2, QString::number(code));
    }
}

// Shows the stored divisions of the current class, numbered from 1 in store order, without
// changing m_store; an unknown code shows an empty grid.
void frmMasClassSectionEntry::LoadOldDetails()
{
    const int code = classCodeOf(currentClassRow());
    msgDivisionDetails->setRowCount(0);
    int k = 0;
    for (const DivisionRow &division : m_store.divisionsOf(code)) {
        const int r = screenkit::appendRow(msgDivisionDetails);
        screenkit::setCellText(msgDivisionDetails, r, 0, QString::number(++k));
        screenkit::setCellText(msgDivisionDetails, r, 1, division.name);
        screenkit::setCellText(msgDivisionDetails, r, 2, QString::number(code));
    }
}

// The order is written as typed; ShiftClassOrders settles clashes when Enter is pressed or focus
// leaves the editor.
void frmMasClassSectionEntry::txtClassOrder_Change(const QString &text)
{
    if (m_quiet)
        return;
    screenkit::setCellText(msgClassDetails, currentClassRow(), colOrder, text);
}

// The qualified name calls the namespace function; an unqualified call here would find this
// member. It works on a copy of the orders, then only cells whose text changed are written back.
void frmMasClassSectionEntry::ShiftClassOrders()
{
    QStringList orders = classOrders();
    classes::ShiftClassOrders(orders, currentClassRow());
    for (int r = 0; r < orders.size(); ++r)
        if (orders.at(r) != screenkit::cellText(msgClassDetails, r, colOrder))
            screenkit::setCellText(msgClassDetails, r, colOrder, orders.at(r));
}

// The row being edited is skipped so a name is never a clash with itself; with no current row
// (-1), every row is compared.
bool frmMasClassSectionEntry::divisionNameTaken(const QString &text) const
{
    const int current = msgDivisionDetails->currentRow();
    for (int r = 0; r < msgDivisionDetails->rowCount(); ++r)
        if (r != current
            && kDivisionNamesApart.same(screenkit::cellText(msgDivisionDetails, r, 1), text))
            return true;
    return false;
}

// A clashing name shows the refusal on the keystroke that makes it, and neither the cell nor the
// store is changed. Otherwise the trimmed name goes into the cell and into m_store under the class
// code from the hidden column and the 1-based position: row 0 of class 3 renames division 1 of
// class 3. This depends on the grid listing the store's divisions in store order.
void frmMasClassSectionEntry::txtDivisionName_Change(const QString &text)
{
    if (m_quiet)
        return;
    if (divisionNameTaken(text)) {
        platform::MsgBox(QString::fromLatin1(kDivisionNamesApart.refusal));
        screenkit::SelectText(txtDivisionName);
        txtDivisionName->setFocus();
        return;
    }
    const int row = msgDivisionDetails->currentRow();
    if (row < 0)
        return;
    screenkit::setCellText(msgDivisionDetails, row, 1, text.trimmed());
    m_store.rename(
        CellNumber(screenkit::cellText(msgDivisionDetails, row, 2)), row + 1, text.trimmed());
}

// Delete is allowed only for the last row's S.No, and only while adding or editing, that is, while
// New or Edit is disabled. With 5 rows, typing 5 enables it; 3 or 0 leaves it disabled.
void frmMasClassSectionEntry::txtDeleteSlNo_Change()
{
    cmdDeleteRow->setEnabled(false);
    const int n = CellNumber(txtDeleteSlNo->text());
    if (n > 0 && n == msgClassDetails->rowCount()
        && (!cmdNew->isEnabled() || !cmdEdit->isEnabled()))
        cmdDeleteRow->setEnabled(true);
}

// A key in the divisions or order editor of a row without a class name sends
// the user back to the name.
bool frmMasClassSectionEntry::refuseKeyForNamelessRow(QKeyEvent *event)
{
    const int row = currentClassRow();
    if (!className(row).trimmed().isEmpty())
        return false;
    Q_UNUSED(event)
    platform::MsgBox(QStringLiteral("Enter Class Name"));
    MoveControls(msgClassDetails, txtClassName, row, colName);
    return true;
}

// Returns true when the key has been handled and must not reach the control. Each editor has its
// own rule, and the row is taken before any editor moves.
bool frmMasClassSectionEntry::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Tab in a grid editor moves on to the next cell, as Enter does.
    if (tabMovesOn(control, event))
        return true;
    if (!isTypedKey(event))
        return false;
    const int row = currentClassRow();

    // Only Enter acts on the name; other keys reach the editor. A blank name keeps the editor in
    // place; a name that passes validation moves on to the division count.
    if (control == txtClassName) {
        if (!screenkit::IsEnterKey(event))
            return false;
        if (!txtClassName->text().trimmed().isEmpty()) {
            mblnNameRefused = false;
            if (!txtClassName_Validate())
                MoveControls(msgClassDetails, txtNoOfDivisions, row, colDivisions);
        }
        return true;
    }

    // A row without a name sends the user back to it. A key that is not a digit, Backspace or
    // Enter is swallowed. An Enter on a count of 0 or blank is swallowed and the editor stays.
    if (control == txtNoOfDivisions) {
        if (refuseKeyForNamelessRow(event))
            return true;
        if (!isDigitOrControl(event))
            return true;
        if (!screenkit::IsEnterKey(event))
            return false;
        const int count = CellNumber(txtNoOfDivisions->text());
        if (count > 0) {
            // Records the count the division list was built for, as the change handler has already
            // done, before moving on.
            screenkit::setCellText(msgClassDetails, row, colOldNoOfDivisions,
                QString::number(
                    CellNumber(screenkit::cellText(msgClassDetails, row, colDivisions))));
            // A row without an order gets the next one that NextClassOrder computes from all the
            // orders on the grid.
            if (CellNumber(screenkit::cellText(msgClassDetails, row, colOrder)) == 0)
                screenkit::setCellText(
                    msgClassDetails, row, colOrder, QString::number(NextClassOrder(classOrders())));
            MoveControls(msgClassDetails, txtClassOrder, row, colOrder);
        }
        return true;
    }

    if (control == txtClassOrder) {
        if (refuseKeyForNamelessRow(event))
            return true;
        if (!isDigitOrControl(event))
            return true;
        if (!screenkit::IsEnterKey(event))
            return false;
        // Orders are settled before a row is added, so the new row never takes part in the shift.
        // A new row is added only when Enter is pressed on the last row.
        ShiftClassOrders();
        if (row == msgClassDetails->rowCount() - 1) {
            if (msgClassDetails->rowCount() >= kMaxClassRows) {
                platform::MsgBox(QStringLiteral("You Cannot Create More Than 99 Classes"));
                return true;
            }
            // No row is added whose code cannot be given; the editor stays.
            const std::optional<int> code = NewClassCode();
            if (!code)
                return true;
            const int added = addNumberedRow();
            // The code is written only when the added row has none, so addNumberedRow's own value
            // is kept.
            if (classCodeOf(added) == 0)
                screenkit::setCellText(
                    msgClassDetails, added, colClassCode, QString::number(*code));
            // The row count has changed, so an S.No already typed in the delete box may now match,
            // or stop matching, the last row.
            txtDeleteSlNo_Change();
        }
        // Row + 1 exists here: it either was already there or was just added.
        MoveControls(msgClassDetails, txtClassName, row + 1, colName);
        return true;
    }

    if (control == txtDivisionName) {
        if (!screenkit::IsEnterKey(event))
            return false;
        // Enter on the last division is clamped to that row, so the editor stays on it.
        const int next
            = qMin(msgDivisionDetails->currentRow() + 1, msgDivisionDetails->rowCount() - 1);
        MoveControls(msgDivisionDetails, txtDivisionName, next, 1);
        return true;
    }

    if (control == txtDeleteSlNo) {
        // While the screen is idle, with New and Edit both enabled, every typed key in the delete
        // box is swallowed.
        if (cmdNew->isEnabled() || cmdEdit->isEnabled())
            return true;
        if (screenkit::IsEnterKey(event)) {
            if (cmdDeleteRow->isEnabled())
                cmdDeleteRow->setFocus();
            return true;
        }
        return false;
    }

    // Enter on any other control goes to pressButton, and its result decides whether the key is
    // handled; other keys pass on.
    return screenkit::IsEnterKey(event) && pressButton(control);
}

// The editors' checks run when the focus leaves them for another control of
// the screen; a refused value keeps the focus in the editor.
bool frmMasClassSectionEntry::eventFilter(QObject *watched, QEvent *event)
{
    // When an editor loses focus, each check runs again for its value. Leaving the count shows the
    // stored divisions and records the count as built; leaving the order settles clashes; a
    // clashing division name keeps the focus, and so does a refused class name.
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (leftWithinScreen(event) && editor && editor->isVisible()) {
        bool keep = false;
        if (editor == txtClassName) {
            keep = txtClassName_Validate();
        } else if (editor == txtNoOfDivisions) {
            LoadOldDetails();
            const int row = currentClassRow();
            screenkit::setCellText(msgClassDetails, row, colOldNoOfDivisions,
                QString::number(
                    CellNumber(screenkit::cellText(msgClassDetails, row, colDivisions))));
        } else if (editor == txtClassOrder) {
            ShiftClassOrders();
        } else if (editor == txtDivisionName && divisionNameTaken(editor->text())) {
            platform::MsgBox(QString::fromLatin1(kDivisionNamesApart.refusal));
            screenkit::SelectText(txtDivisionName);
            keep = true;
        }
        if (keep)
            QTimer::singleShot(0, editor, [editor] {
                if (editor->isVisible())
                    editor->setFocus();
            });
    }
    // The event is never consumed here; the base filter always sees it.
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- The buttons ---------------------------------------------------------------

void frmMasClassSectionEntry::cmdClose_Click()
{
    // Row 1 is seeded with S.No 1 and code 1 before loading. When the table has no classes,
    // LoadData never clears the grid, so that seeded row stays as the first row to fill in. The
    // grids stay disabled until New or Edit.
    fraAboutEntry->hide();
    fraButtons->setEnabled(true);
    screenkit::setCellText(msgClassDetails, 0, colSNo, QStringLiteral("1"));
    screenkit::setCellText(msgClassDetails, 0, colClassCode, QStringLiteral("1"));
    screenkit::setCellText(msgDivisionDetails, 0, 0, QStringLiteral("1"));
    fraClassDetails->setEnabled(false);
    fraDivisionDetails->setEnabled(false);
    HideControls();
    cmdNew->setFocus();
    LoadData();
}

void frmMasClassSectionEntry::LoadData()
{
    // Read before the grid, so that a change made between the two reads is
    // refused at the save rather than written over.
    m_shown = common::ShownSet();
    // Both are emptied first, so any early return leaves no shown set and no loaded codes for a
    // later save.
    m_loadedCodes.clear();
    int highestShown = 0;
    common::DbResult readError;
    const std::optional<common::ShownSet> shown = ReadShownClasses(&highestShown, &readError);
    if (!shown) {
        screenkit::showReadFailure(readError);
        return;
    }
    QSqlQuery classes = common::prepared(QString::fromLatin1(kLoadClasses));
    if (classes.lastError().isValid()) {
        screenkit::showEngineError(classes);
        return;
    }
    m_shown = *shown;
    int loaded = 0;
    bool tooMany = false;
    const bool read = screenkit::readRowsOrTell(classes, [&] {
        if (loaded == 0)
            msgClassDetails->setRowCount(0);
        // Once the limit is reached, the rows that follow only raise the flag, and the grid keeps
        // the first kMaxClassRows rows.
        if (loaded == kMaxClassRows || tooMany) {
            tooMany = true;
            return;
        }
        const int r = screenkit::appendRow(msgClassDetails);
        const QString divisions = classes.value(2).toString();
        screenkit::setCellText(msgClassDetails, r, colSNo, QString::number(r + 1));
        screenkit::setCellText(msgClassDetails, r, colName, classes.value(1).toString().trimmed());
        screenkit::setCellText(msgClassDetails, r, colDivisions, divisions);
        screenkit::setCellText(msgClassDetails, r, colOrder, classes.value(3).toString());
        // Both hidden counts start at the stored count, so the division count is unchanged until
        // the user edits it.
        screenkit::setCellText(msgClassDetails, r, colOldNoOfDivisions, divisions);
        screenkit::setCellText(msgClassDetails, r, colOldDivision, divisions);
        screenkit::setCellText(msgClassDetails, r, colClassCode, classes.value(0).toString());
        m_loadedCodes.insert(classes.value(0).toInt());
        // A class stored between the two reads is on the grid but not in
        // the set read before it: the grid is not the set as read.
        if (classes.value(0).toInt() > highestShown)
            m_shown = common::ShownSet();
        ++loaded;
    });
    // A grid cut short is not the set: it is neither shown nor saved.
    if (!read) {
        screenkit::resetGrid(msgClassDetails);
        m_shown = common::ShownSet();
        m_loadedCodes.clear();
        return;
    }
    // The divisions are not read on this path, and the button states are left as they are.
    if (tooMany) {
        platform::MsgBox(QStringLiteral("You Cannot Create More Than 99 Classes"));
        return;
    }
    // With no stored class, the button states set before the load stay as they are.
    if (loaded > 0) {
        // The row delete is left as it is: after a save the Cancel that
        // follows closes it.
        setButtonStates(EntryMode::Shown);
        fraClassDetails->setEnabled(false);
        fraDivisionDetails->setEnabled(false);
        cmdEdit->setFocus();
    }

    QSqlQuery divisions = common::prepared(QString::fromLatin1(kLoadDivisions));
    // The store is cleared only once the classes have loaded; it is then filled from the table.
    m_store.clear();
    // The divisions a save writes come from here: read in part, they are
    // not saved.
    if (!screenkit::readRowsOrTell(divisions, [&] {
            m_store.append({ divisions.value(0).toInt(), divisions.value(1).toString(),
                divisions.value(2).toInt() });
        })) {
        m_store.clear();
        m_shown = common::ShownSet();
    }
    // No class row is current after a load, so the division grid stays empty until a class row is
    // clicked.
    msgDivisionDetails->setRowCount(0);
}

void frmMasClassSectionEntry::cmdNew_Click()
{
    // The privilege checked for adding is "N"; without it nothing changes.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    // Row 0's code is cleared first so that the code seeded or left there does not count as the
    // highest on the screen. With that cleared row alone on screen and a stored highest of 4, the
    // new code is 5.
    screenkit::setCellText(msgClassDetails, 0, colClassCode, QString());
    // A first row whose code cannot be given leaves the screen as it was.
    const std::optional<int> code = NewClassCode();
    if (!code)
        return;
    setEntryMode(EntryMode::Adding);
    screenkit::setCellText(msgClassDetails, 0, colSNo, QStringLiteral("1"));
    screenkit::setCellText(msgClassDetails, 0, colClassCode, QString::number(*code));
    MoveControls(msgClassDetails, txtClassName, 0, colName);
}

void frmMasClassSectionEntry::cmdEdit_Click()
{
    // The privilege checked for editing is "E".
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    setEntryMode(EntryMode::Editing);
    // This flag makes Save send an update rather than a new entry, and report "Record Updated".
    mblnEditMode = true;
    cmdSave->setFocus();
}

// Cancel also runs after every successful save and after an engine refusal, so it always rebuilds
// the screen from the table and drops unsaved divisions held in m_store.
void frmMasClassSectionEntry::cmdCancel_Click()
{
    // Emptying the editors is no edit of the grid.
    quietly([this] { screenkit::ClearControls(this); });
    m_store.clear();
    HideControls();
    setEntryMode(EntryMode::Idle);
    mblnEditMode = false;
    cmdNew->setFocus();
    LoadData();
}

void frmMasClassSectionEntry::cmdExit_Click()
{
    ExitForm();
}

// rowToDelete turns the S.No into a grid row, or gives a negative row to refuse. Emptying the
// count before LoadDivisions makes it drop the class's divisions from m_store and empty the
// division grid; only then is the row removed.
void frmMasClassSectionEntry::cmdDeleteRow_Click()
{
    const int n = CellNumber(txtDeleteSlNo->text());
    const int row = rowToDelete(n, QString::number(n));
    if (row < 0)
        return;
    msgClassDetails->setCurrentCell(row, colName, QItemSelectionModel::NoUpdate);
    screenkit::setCellText(msgClassDetails, row, colDivisions, QString());
    LoadDivisions();
    screenkit::setCellText(msgClassDetails, row, colOldNoOfDivisions, QStringLiteral("0"));
    // A grid always keeps one row.
    removeRow(row);
    // The empty row left in its place gets no code that cannot be given;
    // Save gives its class a stored code all the same.
    if (n == 1) {
        const std::optional<int> code = NewClassCode();
        screenkit::setCellText(
            msgClassDetails, 0, colClassCode, code ? QString::number(*code) : QString());
    }
    HideControls();
    // The remaining rows are renumbered from 1 so the S.No typed into the delete box matches the
    // rows again.
    renumberRows();
    txtDeleteSlNo->clear();
}

// ---- Save ------------------------------------------------------------------------

void frmMasClassSectionEntry::cmdSave_Click()
{
    HideControls();
    // The refusal's column is used directly as a grid column, so ClassColumn values must match the
    // grid's column indexes; any column other than Name or Divisions opens the order editor.
    if (const auto refusal = CheckClassEntry(classRows(), m_store)) {
        platform::MsgBox(refusal->message);
        QLineEdit *editor = refusal->column == ClassColumn::Name ? txtClassName
            : refusal->column == ClassColumn::Divisions          ? txtNoOfDivisions
                                                                 : txtClassOrder;
        MoveControls(msgClassDetails, editor, refusal->row, int(refusal->column));
        return;
    }

    const bool editing = mblnEditMode;
    ClassSave save;
    save.editing = editing;
    // Each class goes with its code, trimmed name, count and order as numbers, and the count as
    // loaded from column 5, which no edit on this screen changes.
    for (int r = 0; r < msgClassDetails->rowCount(); ++r)
        save.classes.append({ classCodeOf(r), className(r).trimmed(),
            CellNumber(screenkit::cellText(msgClassDetails, r, colDivisions)),
            CellNumber(screenkit::cellText(msgClassDetails, r, colOrder)),
            CellNumber(screenkit::cellText(msgClassDetails, r, colOldDivision)) });
    save.divisions = m_store;
    save.loadedCodes = m_loadedCodes;
    save.shown = m_shown;
    save.userCode = common::gintUserCode;
    const ClassSaveOutcome outcome = SaveClasses(save);
    const common::DbResult &result = outcome.result;
    // A name clash is checked before the result and keeps every edit on screen, with the name
    // editor over the clashing row.
    if (outcome.nameTakenRow >= 0) {
        // Another workstation stored a class of that name meanwhile: the
        // same refusal as two rows of this grid named alike.
        platform::MsgBox(QString::fromLatin1(kClassNamesApart.refusal));
        MoveControls(msgClassDetails, txtClassName, outcome.nameTakenRow, colName);
        return;
    }
    // A change made meanwhile is reported and the edits stay on screen; an engine refusal is
    // reported and Cancel reloads, dropping the edits; any other failure shows its error text and
    // keeps the edits.
    if (!result) {
        if (result.isChangedMeanwhile()) {
            screenkit::showSaveFailure(result, QString());
        } else if (result.isEngineRefusal()) {
            platform::MsgBox(QString::fromLatin1(common::kUsedByOtherScreens),
                platform::MsgButtons::OK, platform::MsgIcon::Critical);
            cmdCancel_Click();
        } else {
            platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        }
        return;
    }
    // The save went through; these lists are the divisions and classes it kept because other
    // screens use them, and the messages only report them before the screen goes on.
    if (!outcome.refusedDivisions.isEmpty())
        platform::MsgBox(QStringLiteral("This Division ")
            + outcome.refusedDivisions.join(QStringLiteral(", "))
            + QStringLiteral(" Is Used In Other Entry Screen(s). So You Cannot Delete"));
    if (!outcome.refusedClasses.isEmpty())
        platform::MsgBox(QStringLiteral("The Class ")
            + outcome.refusedClasses.join(QStringLiteral(", "))
            + QStringLiteral(" Is Used In Other Entry Screen(s). So You Cannot Delete"));
    // Orders are renumbered after every save, since kept classes or another workstation can leave
    // two classes with the same order; Cancel then reloads the result.
    ReArrangeClassOrder();
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    cmdCancel_Click();
}

// Two classes sharing an order (a class kept in use, or another workstation)
// are numbered 1 to N by class code, the order in which they were created.
void frmMasClassSectionEntry::ReArrangeClassOrder()
{
    // The orders are judged on freshly loaded rows, not on the edited grid. Rows without a name
    // are ignored, so orders 1, 2, 2 and 3 count as shared and are renumbered, while 1, 2 and 3
    // return here with nothing changed.
    LoadData();
    QList<int> orders;
    for (int r = 0; r < msgClassDetails->rowCount(); ++r)
        if (!className(r).trimmed().isEmpty())
            orders.append(CellNumber(screenkit::cellText(msgClassDetails, r, colOrder)));
    if (!HasSharedClassOrder(orders))
        return;

    const common::DbResult result = NumberClassOrders();
    if (!result) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // This message only appears after a renumbering; a failure stops before it with the error
    // text.
    platform::MsgBox(QStringLiteral("Re-Arrange Class Order"));
}

} // namespace classes
