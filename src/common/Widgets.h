#pragma once

#include <QList>
#include <QObject>
#include <QString>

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
namespace common {

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent);

QCheckBox *makeCheck(const QString &name, const QString &caption, QWidget *parent);

// The box of an unticked check box drawn with a plain edge, so that it shows
// on the screen's background (the style draws the edge from the window
// colour, which is the background itself).
void makeBoxVisible(QCheckBox *check);

// A text box that never takes an apostrophe or a hidden character and takes
// at most `maxLength` characters, typed or pasted; a paste that does not fit
// is refused whole, never cut.
QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent = nullptr);

// A character no stored text may hold: a control character (NUL, Tab, line
// breaks, Backspace...), which a paste brings along unseen and which cuts or
// garbles the text in lists, reports and workbooks; the line and paragraph
// separators, which break a line where none shows; or a format character
// (zero-width space, word joiner, byte order mark, soft hyphen, the marks
// that turn the writing direction...), which shows as nothing or makes a
// name show as something it is not, and yet tells two names that look alike
// apart. The joiners that the Indian scripts need to shape a name (U+200C,
// U+200D) are no such characters.
bool IsHiddenCharacter(char32_t c);
bool HasHiddenCharacter(const QString &text);

// The one guard every text box goes through, in front of the box's own rule
// of the characters it takes: a typed or pasted text with a hidden character,
// or longer than the box's length, is refused whole. The box's own length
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

} // namespace common
