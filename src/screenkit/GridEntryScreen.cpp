/*
 * Builds the shared parts of a grid entry screen: a frame of New, Edit, Delete, Save, Cancel and
 * Exit buttons, a serial-number box with its Delete Row button, and helpers that place editor
 * widgets over cells of the grid. setEntryMode enables the entry areas only while adding or
 * editing, then sets the buttons to match the mode. Column 0 of m_grid holds each row's serial
 * number, its index plus one, written by addNumberedRow and renumberRows. rowToDelete and
 * txtDeleteSlNo_Change check a typed serial against the row count. Editors in m_editors are hidden
 * whenever the grid scrolls, and a plain Tab in one of them is handled as Enter through
 * Form_KeyPress.
 */
#include "screenkit/GridEntryScreen.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/Widgets.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

namespace screenkit {

GridEntryScreen::GridEntryScreen(const QString &formName, QWidget *parent)
    : ChildForm(formName, parent)
{
}

QGroupBox *GridEntryScreen::makeButtonFrame(const QString &name, ButtonOrder order)
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(name);
    auto *buttons = new QHBoxLayout(frame);
    // Made in the order they stand, which is also their tab order.
    QList<QPushButton *> row;
    // add makes each button with the frame as its parent, appends it to row and returns it, so the
    // member pointers and the layout order come from one list.
    const auto add = [frame, &row](const char *button, const char *caption) {
        row.append(screenkit::makeButton(
            QString::fromLatin1(button), QString::fromLatin1(caption), frame));
        return row.last();
    };
    cmdNew = add("cmdNew", "&New");
    cmdEdit = add("cmdEdit", "&Edit");
    // With DeleteThenSave, Delete stands before Save; with SaveThenDelete, it stands after Save;
    // cmdDelete is assigned only inside one of these two branches.
    if (order == ButtonOrder::DeleteThenSave)
        cmdDelete = add("cmdDelete", "&Delete");
    cmdSave = add("cmdSave", "&Save");
    if (order == ButtonOrder::SaveThenDelete)
        cmdDelete = add("cmdDelete", "&Delete");
    cmdCancel = add("cmdCancel", "&Cancel");
    cmdExit = add("cmdExit", "E&xit");
    buttons->addStretch();
    for (QPushButton *button : row)
        buttons->addWidget(button);
    buttons->addStretch();
    setCancelButton(cmdExit);
    return frame;
}

void GridEntryScreen::makeRowDelete(QWidget *parent, int maxLength, int width, bool centred)
{
    txtDeleteSlNo = new QLineEdit(parent);
    txtDeleteSlNo->setObjectName(QStringLiteral("txtDeleteSlNo"));
    txtDeleteSlNo->setMaxLength(maxLength);
    txtDeleteSlNo->setMaximumWidth(width);
    if (centred)
        txtDeleteSlNo->setAlignment(Qt::AlignCenter);
    txtDeleteSlNo->setToolTip(QStringLiteral("Enter Sl No. To Delete "));
    InstallKeyFilter(txtDeleteSlNo, common::KeyFilter::Numeric);
    cmdDeleteRow = screenkit::makeButton(
        QStringLiteral("cmdDeleteRow"), QStringLiteral("Delete Row"), parent);
    // It stays disabled until txtDeleteSlNo_Change finds a serial within the grid's rows.
    cmdDeleteRow->setEnabled(false);
}

void GridEntryScreen::hideEditorsOnScroll(QTableWidget *grid)
{
    // Any scroll, vertical or horizontal, hides the editors, because their placed geometry would
    // no longer match the cell beneath them.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditors(); });
    connect(
        grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideEditors(); });
}

void GridEntryScreen::HideEditors()
{
    for (QWidget *editor : m_editors)
        editor->hide();
}

void GridEntryScreen::setEntryMode(EntryMode mode)
{
    // Only Adding and Editing enable the entry areas; every other mode disables them.
    const bool entering = mode == EntryMode::Adding || mode == EntryMode::Editing;
    for (QWidget *area : m_entryAreas)
        area->setEnabled(entering);
    setButtonStates(mode);
}

void GridEntryScreen::setButtonStates(EntryMode mode)
{
    // Switched in this order, so that the focus leaving a button turned off
    // lands where it always has.
    cmdNew->setEnabled(mode == EntryMode::Idle);
    cmdEdit->setEnabled(mode == EntryMode::Shown);
    // cmdDelete is checked for null before it is switched, so a screen whose frame made no Delete
    // button can use the same modes.
    if (cmdDelete)
        cmdDelete->setEnabled(mode == EntryMode::Shown);
    cmdSave->setEnabled(mode == EntryMode::Adding || mode == EntryMode::Editing);
}

bool GridEntryScreen::placeOver(QTableWidget *grid, QWidget *editor, int row, int column)
{
    // A row outside the grid places nothing and answers false, leaving the editor where it was.
    if (row < 0 || row >= grid->rowCount())
        return false;
    placeOverCell(grid, editor, row, column);
    // A list is never squeezed below its own height by a low row.
    if (qobject_cast<QComboBox *>(editor)) {
        QRect r = editor->geometry();
        r.setHeight(qMax(r.height(), editor->sizeHint().height()));
        editor->setGeometry(r);
    }
    return true;
}

void GridEntryScreen::showEditor(QWidget *editor)
{
    editor->show();
    editor->raise();
    // A disabled editor takes no focus.
    editor->setFocus();
}

bool GridEntryScreen::tabMovesOn(QObject *control, QKeyEvent *event)
{
    // Only a plain Tab in one of the screen's editors is taken; any other key, or any other
    // control, answers false and is left to the caller.
    if (!screenkit::isPlainTab(event) || !m_editors.contains(qobject_cast<QWidget *>(control)))
        return false;
    // The Tab is turned into an Enter sent to Form_KeyPress, so leaving an editor by Tab runs the
    // same step as Enter; true tells the caller the key was used.
    QKeyEvent enter = screenkit::enterKeyEvent();
    Form_KeyPress(control, &enter);
    return true;
}

bool GridEntryScreen::pressButton(QObject *control)
{
    auto *button = qobject_cast<QPushButton *>(control);
    if (!button)
        return false;
    // A disabled button is not clicked, yet true is still returned, so the key is consumed either
    // way.
    if (button->isEnabled())
        button->click();
    return true;
}

bool GridEntryScreen::leftWithinScreen(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent *>(event)->reason();
    // Focus lost to another window or to a popup is not a leave within the screen; focus lost for
    // any other reason is.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QString GridEntryScreen::cell(int row, int column) const
{
    return cellText(m_grid, row, column);
}

void GridEntryScreen::setCell(int row, int column, const QString &text)
{
    setCellText(m_grid, row, column, text);
}

int GridEntryScreen::addNumberedRow()
{
    const int added = appendRow(m_grid);
    // Column 0 gets the 1-based serial: a row added at index 4 shows 5.
    setCell(added, 0, QString::number(added + 1));
    return added;
}

void GridEntryScreen::renumberRows()
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        setCell(r, 0, QString::number(r + 1));
}

int GridEntryScreen::rowToDelete(int n, const QString &shown)
{
    if (platform::MsgBox(
            QStringLiteral("Do You Want To Delete S.No. ") + shown + QStringLiteral(" ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return -1;
    // The range is checked only after the clerk answers Yes: n of 3 gives index 2, while 0, a
    // number past rowCount, or No gives -1.
    if (n < 1 || n > m_grid->rowCount())
        return -1;
    return n - 1;
}

void GridEntryScreen::removeRow(int row)
{
    // Before the only row is removed, a blank one is appended, so the grid never ends up with no
    // rows.
    if (m_grid->rowCount() == 1)
        appendRow(m_grid);
    m_grid->removeRow(row);
}

void GridEntryScreen::txtDeleteSlNo_Change()
{
    // With 5 rows, a text read as 3 enables Delete Row, while 0 or 6 disables it.
    const double n = common::LeadingNumber(txtDeleteSlNo->text());
    cmdDeleteRow->setEnabled(n > 0 && n <= m_grid->rowCount());
}

} // namespace screenkit
