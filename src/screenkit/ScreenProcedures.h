#pragma once

#include "common/modScorelens.h"

#include <QString>

#include <optional>

class QDateEdit;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace screenkit {

// The common procedures of the screens: their fields, grids and the
// privilege question. The data code below the screens never calls them.

// The calling convention of every guarded button: checks the right, and on a
// refusal shows gstrPrivilegeMessage. Returns whether the button may act.
bool AskPrivilege(const QString &formName, const QString &letter);

// Fits a line edit with a key filter: refused keys are swallowed, and a
// pasted text with a refused character is refused as a whole. The filters
// keep the apostrophe out: for the login ID, the password, numbers, codes
// and grades.
void InstallKeyFilter(QLineEdit *edit, common::KeyFilter filter);

// The same for a free text (a master's name, an address, a reason, a search
// for them): what `filter` takes and the apostrophe in either form
// (common::IsApostrophe: St. Mary's, D’Souza). Every statement binds its
// values, so no text breaks one.
void InstallTextFilter(QLineEdit *edit, common::KeyFilter filter);

// Whether every character of a text passes a filter.
bool PassesKeyFilter(const QString &text, common::KeyFilter filter);

void SelectText(QLineEdit *edit);

// Trims a typed number to its allowed decimals and refuses a value above the
// maximum with "<caption> Should Not Exceed <maximum>". True when refused.
bool CheckMarkLimit(QLineEdit *edit, int decimals, double maximum, const QString &caption);

// A report grid back to its heading row and one empty row (and one column,
// except for the summary grid "msgSummary").
void ResetGrid(QTableWidget *grid);

// A date picker that shows "dd/MMM/yyyy" with English month names (the C
// locale's, as the dates are written everywhere) and a calendar popup, that
// takes a clerk's keys as FitDateKeys says.
void SetupDatePicker(QDateEdit *picker);

// Whether a character may stand in a person's name whatever else the name's
// box takes: a letter or a mark of any script, the joiners that shape the
// letters of the Indian scripts, and the apostrophe in either form (D'Costa,
// D’Costa); never a hidden character (the Hangul fillers are letters and the
// variation selectors marks, and both show as nothing). A name must hold a letter
// besides (common::HasLetter).
bool IsNameCharacter(char32_t c);

// A text box for a person's name (a student's, a parent's, a teacher's, or
// the name searched for): it takes the name characters besides what `filter`
// takes (without a filter, every character but the hidden ones), at most
// `maxLength` characters, typed or pasted.
QLineEdit *makeNameField(const QString &name, int maxLength, QWidget *parent,
    std::optional<common::KeyFilter> filter = std::nullopt);

} // namespace screenkit
