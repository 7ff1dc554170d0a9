#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "common/TextRules.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractItemView;
class QTableView;
class QValidator;
class QWidget;

// The plain controls the screens are built of, each named so that it can be
// found by its name.
namespace screenkit {

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent);

QCheckBox *makeCheck(const QString &name, const QString &caption, QWidget *parent);

// The box of an unticked check box drawn with a plain edge, so that it shows
// on the screen's background (the style draws the edge from the window
// colour, which is the background itself).
void makeBoxVisible(QCheckBox *check);

// A free-text box: it takes every character but the hidden ones (apostrophes
// too: St. Mary's, D'Souza Road), at most `maxLength` of them, typed or
// pasted; a paste that does not fit is refused whole, never cut.
QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent = nullptr);

// A box for a number written as text (a PIN code, a telephone number): as
// makeTextField, but never an apostrophe.
QLineEdit *makeCodeField(const QString &name, int maxLength, QWidget *parent = nullptr);

// The one guard every text box goes through, in front of the box's own rule
// of the characters it takes: the blank spaces become plain ones, however
// the text came in (typed, pasted or put in by the screen), so that the box
// is read with them; a text with a hidden character, or longer than the
// box's length, is refused whole. The box's own length
// limit would cut a long paste and store a text the user never chose, so the
// guard takes it over (the box's maxLength when guarded). Safe to call again,
// also after the box was given a new length.
void guardTextBox(QLineEdit *edit);

// The same for a text box and every text box within it, a screen's say (the
// boxes of date pickers and number boxes excepted: they take only their own
// characters).
void guardTextBoxesIn(QWidget *screen);

// Gives a text box the rule of the characters it takes, behind its guard
// (which it gets here when it has none yet).
void setTextRule(QLineEdit *edit, QValidator *rule);

// The small "+" button beside a list that opens the list's master screen.
// It is reached by the mouse only: leaving it reloads the list.
QPushButton *makeAddButton(const QString &name, const QString &tip, QWidget *parent);

// A read-only list grid: whole rows picked one at a time, fixed column widths
// and row heights, headings on the left.
void setupListGrid(QTableView *grid);

// Widths in twips of a list grid's first columns, as many as its model has;
// 0 hides a column.
void setColumnTwips(QTableView *grid, const QList<int> &twips);

// Sizes each shown column of a grid to the wider of its heading and its
// widest value. The columns together take no more than the grid shows (or
// than they were given, when that is more): room for a column that needs it
// comes first from columns wider than they need, then from the widest ones.
// A heading that must still be cut carries its full text as its tooltip.
void fitColumns(QTableView *grid);

// fitColumns at once, for a screen that filled a readable grid with the
// model's signals held: the fit the grid queued for its changes is let go
// unless something changes after this one, so that the columns are not
// measured twice for one filling.
void fitColumnsNow(QTableView *grid);

// The width each column of a grid needs for its texts, given by the screen
// that filled it (it saw every text go in), so that fitColumns need not
// measure every cell of every row again; a column the list does not reach,
// or an empty list, is measured as before. The screen gives them again
// whenever it refills the grid.
void setColumnNeeds(QTableView *grid, const QList<int> &needs);

// Makes a grid's text readable whatever befalls it: its columns are fitted
// (fitColumns) again whenever its rows change or it is shown or resized, but
// never under a floating editor of the screen's; and when the grid or its
// frame is disabled, the stored values keep the normal text colour on the
// disabled background.
void makeGridReadable(QTableView *grid);

// The disabled part of makeGridReadable alone, for lists and trees.
void keepReadableWhenDisabled(QAbstractItemView *view);

// A grid's floating editors take a plain Tab as Enter, so that it moves on
// to the next cell rather than out of the grid: whether the key is such a
// Tab, and the Enter key to hand to the editor's key rule in its place.
bool isPlainTab(const QKeyEvent *event);
QKeyEvent enterKeyEvent();

// Connects a control's change signal to a screen's handler that runs only
// while `quiet` is false. A screen sets its quiet flag while it fills its own
// lists and editors, so that only a user's change reaches the handler.
template<typename Sender, typename Signal, typename Form>
void connectUserChange(
    Sender *sender, Signal signal, Form *form, const bool &quiet, void (Form::*handler)())
{
    QObject::connect(sender, signal, form, [form, &quiet, handler] {
        if (!quiet)
            (form->*handler)();
    });
}

} // namespace screenkit
