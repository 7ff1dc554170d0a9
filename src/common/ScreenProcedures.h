#pragma once

#include "common/modScorelens.h"

#include <QString>

class QDateEdit;
class QLineEdit;
class QTableWidget;

// The common procedures of the screens: their fields, grids and the
// privilege question. The data code below the screens never calls them.

// The calling convention of every guarded button: checks the right, and on a
// refusal shows gstrPrivilegeMessage. Returns whether the button may act.
bool AskPrivilege(const QString &formName, const QString &letter);

// Fits a line edit with a key filter: refused keys are swallowed, and a
// pasted text with a refused character is refused as a whole.
void InstallKeyFilter(QLineEdit *edit, KeyFilter filter);

// Whether every character of a text passes a filter.
bool PassesKeyFilter(const QString &text, KeyFilter filter);

void SelectText(QLineEdit *edit);

// Trims a typed number to its allowed decimals and refuses a value above the
// maximum with "<caption> Should Not Exceed <maximum>". True when refused.
bool CheckMarkLimit(QLineEdit *edit, int decimals, double maximum, const QString &caption);

// A report grid back to its heading row and one empty row (and one column,
// except for the summary grid "msgSummary").
void ResetGrid(QTableWidget *grid);

namespace common {

// A date picker that shows "dd/MMM/yyyy" with English month names (the C
// locale's, as the dates are written everywhere) and a calendar popup.
void SetupDatePicker(QDateEdit *picker);

} // namespace common
