/*
 * Fills and reads the exam selection list; the other helpers read or reset any list that keeps the
 * blank-entry convention.
 */
#include "marks/MarkLists.h"

#include "masters/MasterListQueries.h"
#include "screenkit/Lists.h"

#include <QComboBox>
#include <QKeyEvent>

namespace marks {

void LoadExamList(QComboBox *box)
{
    screenkit::fillList(box, masters::ExamList(), true);
    // Without any exam not even the blank entry is offered.
    if (box->count() == 1) {
        // Blocks signals so that emptying the list does not report a change of choice.
        const QSignalBlocker blocker(box);
        box->clear();
    }
}

int ChosenCode(const QComboBox *box)
{
    return screenkit::boundCode(box);
}

bool IsChosen(const QComboBox *box)
{
    return !screenkit::listText(box).trimmed().isEmpty();
}

void ChooseBlank(QComboBox *box)
{
    const int blank = box->findText(QStringLiteral(" "));
    box->setCurrentIndex(blank >= 0 ? blank : -1);
}

} // namespace marks
