#pragma once

#include "screenkit/ChildForms.h"

class QComboBox;
class QKeyEvent;

// The selection lists the mark entry, the grade band setup and its copy
// share (their class and division lists are screenkit/Lists.h's). Each begins with the blank entry
// " " (code 0) that means nothing is chosen; every other entry carries its row's code as item data.
// A failed read is shown with the engine's message and leaves the list empty.
namespace marks {

// The exams in their display order; no entry at all while no exam exists.
void LoadExamList(QComboBox *box);

// The code of the chosen entry (0 for the blank one or none).
int ChosenCode(const QComboBox *box);
// Whether an entry other than the blank one is chosen.
bool IsChosen(const QComboBox *box);
// Back to the blank entry (or to no entry when the list has none).
void ChooseBlank(QComboBox *box);

} // namespace marks
