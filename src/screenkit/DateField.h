#pragma once

#include <QDate>

#include <functional>
#include <optional>

class QDateEdit;
class QWidget;

namespace screenkit {

// Makes a date picker a box that takes a date as a clerk types it, beside
// its calendar:
// - however the clerk comes to the field (a click on the day, Tab,
//   Shift+Tab), the whole date is selected and a date typed from the day
//   replaces it; a click on the month or the year of the date held takes
//   that part;
// - what is typed is read only when the clerk leaves the field (Tab,
//   Shift+Tab, Enter, a click elsewhere, an access key), day first, the
//   month in letters (any case) or digits, with or without separators (see
//   ReadTypedDate);
// - a date is taken as typed; a day the month has not, a text that is no
//   date or a date outside the field's range is refused in words and the
//   field keeps the date it held, with the focus and the whole date selected
//   (however the window manager gives the window back after the message);
// - Tab and Shift+Tab leave the field for the next (previous) control; the
//   arrow keys step the part of the date held the cursor is in;
// - the calendar (Alt+Down, F4, a click on the arrow) gives the field a date
//   only when the clerk picks a day (a click on it, Enter on the day shown):
//   moving over the days changes nothing, Escape leaves the date the field
//   had, and a character typed while it is open closes it and is typed into
//   the field; every key that still reaches the calendar once it has closed
//   (typed ahead of its closing, however fast) is the field's, in its
//   order, and the second click of a double click on a day goes nowhere;
// - an empty field (ShowStoredDate met no date) is stepped by nothing: the
//   arrows, the wheel and its menu's Step up and Step down.
// date(), setDate(), dateChanged and the "dd/MMM/yyyy" display stay the
// picker's own: dateChanged comes once, when a typed date is taken.
void FitDateKeys(QDateEdit *picker);

// Reads the date being typed into `field` when it is such a date field (an
// access key acts on the screen without the focus leaving it): false when it
// is refused, in words; true otherwise.
bool TakeTypedDate(QWidget *field);

// The screen's own check of a date the clerk typed, picked from the calendar
// or stepped with the arrows, made as the field reads it (on leaving, Enter,
// an access key): `check` reads the picker's date, tells a refusal in words
// and answers false. The field then holds again the date it had when the
// clerk came to it, the whole date selected and the focus in it, as after
// its own refusal: the button clicked or the key pressed does nothing, and
// leaving the field again without a new date asks nothing more. A check that
// could not be made (a read that failed, told by `check`) answers nullopt:
// the field keeps the date as the clerk gave it, selected, with the focus,
// the button clicked or the key pressed doing nothing; leaving the field
// again checks it again. A date the screen itself sets (setDate,
// ShowStoredDate), wherever the focus is, is not checked; every change the
// clerk makes (typing, a paste, a key, the wheel, the field's menu, a pick in
// the calendar) is.
void SetDateCheck(QDateEdit *picker, std::function<std::optional<bool>()> check);

// Shows a date read from the database; one that is no date (30 February
// restored from a file) leaves the field empty, never showing the date it
// showed before, until a date is typed.
void ShowStoredDate(QDateEdit *picker, const QDate &date);

// Whether the field is empty (ShowStoredDate met no date); FieldDate is then
// invalid, otherwise the picker's date.
bool HoldsNoDate(const QDateEdit *picker);
QDate FieldDate(const QDateEdit *picker);

} // namespace screenkit
