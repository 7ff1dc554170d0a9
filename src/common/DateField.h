#pragma once

class QDateEdit;

namespace common {

// Fits a date picker with the keys of a clerk's typing, as in every other
// box:
// - a single click on the day, month or year takes that part whole, as Tab
//   arriving takes the day, and Home (End) takes the day (the year), so that
//   what is typed next replaces it rather than being pushed into it;
// - a date typed whole from the day, separators included, is the date
//   shown: the separator typed after a part that filled itself (the field
//   then moved on by itself) is not a second move, and a day that the month
//   shown before has not (31 in April, 29 February of another year) is taken
//   with the month and year typed after it;
// - Tab and Shift+Tab leave the field for the next (previous) control; the
//   separator and the arrow keys still move between day, month and year.
void FitDateKeys(QDateEdit *picker);

} // namespace common
