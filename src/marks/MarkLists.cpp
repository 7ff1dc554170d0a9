#include "marks/MarkLists.h"

#include "common/Sql.h"
#include "screenkit/Lists.h"

#include <QComboBox>
#include <QKeyEvent>

namespace marks {

namespace {

void fill(QComboBox *box, const QString &sql, const QVariantMap &values = {})
{
    screenkit::fillList(box, common::prepared(sql, values), true);
}

} // namespace

void LoadExamList(QComboBox *box)
{
    fill(box, QStringLiteral("SELECT ExamCode, ExamName FROM ExamMaster ORDER BY ExamOrder"));
    // Without any exam not even the blank entry is offered.
    if (box->count() == 1) {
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
