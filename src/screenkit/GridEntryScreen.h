#pragma once

#include "screenkit/ChildForms.h"

#include <QList>
#include <QString>

class QEvent;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace screenkit {

// The pattern of the screens that enter a whole set in a grid (marks, grade
// bands, the subject allotment, the classes): the buttons New, Edit, Save,
// Delete, Cancel and Exit around a grid whose cells are typed in floating
// editors laid over them, a row taken out by its S.No., and the quiet flag
// that keeps the change handlers still while the screen fills itself. What
// the grid holds, its editors' rules and every statement stay with the
// screen.
class GridEntryScreen : public ChildForm
{
    Q_OBJECT

public:
    // Hides every floating editor of the screen, in the order given.
    void HideEditors();

protected:
    // The modes every grid entry screen goes through; Cancel returns to Idle.
    //
    //   mode     entered by                      New Edit Delete Save  entry areas
    //   Idle     load, Cancel                    on  off  off    off   off
    //   Adding   New                             off off  off    on    on
    //   Shown    a stored set picked             off on   on     off   off
    //   Editing  Edit                            off off  off    on    on
    enum class EntryMode { Idle, Adding, Shown, Editing };

    // Where Delete stands among the buttons, if the screen has one.
    enum class ButtonOrder { SaveThenDelete, DeleteThenSave, WithoutDelete };

    GridEntryScreen(const QString &formName, QWidget *parent);

    // ---- Building the screen -------------------------------------------

    // The frame of the six buttons (five without Delete), centred in a row;
    // Exit is the screen's cancel button.
    QGroupBox *makeButtonFrame(const QString &name, ButtonOrder order);
    // The S.No. box and its Delete Row button (off until a number fits).
    void makeRowDelete(QWidget *parent, int maxLength, int width, bool centred);

    // The grid whose rows carry the S.No. in column 0.
    void setEntryGrid(QTableWidget *grid) { m_grid = grid; }
    // The frames open for typing only while adding or editing, in the order
    // they are switched.
    void setEntryAreas(const QList<QWidget *> &areas) { m_entryAreas = areas; }
    // The floating editors: hidden together, and Tab in one moves on as Enter.
    void setEditors(const QList<QWidget *> &editors) { m_editors = editors; }
    // Scrolling the grid takes the floating editor away from its cell.
    void hideEditorsOnScroll(QTableWidget *grid);

    // ---- Modes -----------------------------------------------------------

    // The entry areas, then the buttons, follow the mode.
    void setEntryMode(EntryMode mode);
    // The buttons alone follow the mode, in the order New, Edit, Delete, Save.
    void setButtonStates(EntryMode mode);

    // Runs `work` with the change handlers kept still.
    template<class Work> void quietly(Work &&work)
    {
        m_quiet = true;
        work();
        m_quiet = false;
    }

    // ---- Floating editors and keys ---------------------------------------

    // Lays the editor over the cell and makes the cell the current one; a
    // list is given at least its own height. False for a row outside the grid.
    static bool placeOver(QTableWidget *grid, QWidget *editor, int row, int column);
    // Shows the placed editor on top with the focus.
    static void showEditor(QWidget *editor);
    // A plain Tab in a floating editor is handled as Enter there.
    bool tabMovesOn(QObject *control, QKeyEvent *event);
    // Enter on a button presses it when it is on; false for any other control.
    static bool pressButton(QObject *control);
    // Whether the event is the focus leaving a control for another control
    // of the screen (not for another window or a popup).
    static bool leftWithinScreen(const QEvent *event);

    // ---- Rows -------------------------------------------------------------

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Adds a row at the end with its S.No.; returns its index.
    int addNumberedRow();
    // Numbers every row again from 1.
    void renumberRows();
    // Asks whether the row with S.No. `n` (as `shown`) is to be deleted; the
    // row's index, or -1 after No or for a number outside the grid.
    int rowToDelete(int n, const QString &shown);
    // Takes the row out; the grid always keeps one row.
    void removeRow(int row);
    // Delete Row is on while the S.No. typed is a row of the grid.
    virtual void txtDeleteSlNo_Change();

    QPushButton *cmdNew = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr; // none on the class entry
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QLineEdit *txtDeleteSlNo = nullptr; // none on the mark entry
    QPushButton *cmdDeleteRow = nullptr;

    bool m_quiet = false; // the program, not the user, is changing a control

private:
    QTableWidget *m_grid = nullptr;
    QList<QWidget *> m_entryAreas;
    QList<QWidget *> m_editors;
};

} // namespace screenkit
