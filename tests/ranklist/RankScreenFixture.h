#pragma once

// The rank list screen worked as a clerk works it: the exam and the class
// picked from their lists with the mouse, a division ticked by a click and
// Space, buttons clicked with the mouse; and another workstation that writes
// on a connection of its own meanwhile.

#include "classes/ClassTestHelpers.h"
#include "support/Keyboard.h"
#include "support/OtherWorkstation.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QPushButton>

class RankScreenFixture : protected ClassFixture
{
protected:
    // The division's grade bands of the exam, as "grade:totalAverage:
    // subjectAverage" from the highest band down.
    QString addBands(int classCode, int division, const QStringList &bands, int exam = 1)
    {
        QString error;
        for (int i = 0; error.isEmpty() && i < bands.size(); ++i) {
            const QStringList band = bands.at(i).split(':');
            error = exec("INSERT INTO RankMaster VALUES (1, :e, :c, :d, :t, :s, :g, :st, NULL)",
                vals({ { "e", exam }, { "c", classCode }, { "d", division },
                    { "t", band.at(1).toDouble() }, { "s", band.at(2).toDouble() },
                    { "g", band.at(0) }, { "st", i + 1 } }));
        }
        return error;
    }

    // A student placed in the class-division under his own name.
    QString addNamedStudent(int code, const QString &name, int classCode, int division)
    {
        QString error = addStudentIn(code, classCode, division);
        if (error.isEmpty())
            error = exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = :s",
                vals({ { "n", name }, { "s", code } }));
        return error;
    }

    // Opens the combo box's list with a click and clicks the item.
    void chooseFromList(const QString &combo, const QString &text)
    {
        auto *box = m_ui.child<QComboBox>(combo);
        const int row = box->findText(text);
        QVERIFY2(row >= 0, qPrintable(text));
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex index = box->model()->index(row, box->modelColumn());
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // The list takes a click only once the pointer has come over it.
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        settle();
        QCOMPARE(box->currentText(), text);
    }

    // Clicks the item whose text ends with `text`, then ticks it with Space.
    void tickItem(const QString &list, const QString &text)
    {
        auto *items = m_ui.child<QListWidget>(list);
        const QList<QListWidgetItem *> found = items->findItems(text, Qt::MatchEndsWith);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        QListWidgetItem *item = found.first();
        items->scrollToItem(item);
        QTest::mouseClick(
            items->viewport(), Qt::LeftButton, {}, items->visualItemRect(item).center());
        if (item->checkState() != Qt::Checked)
            keyboard::press(items, Qt::Key_Space);
        settle();
        QCOMPARE(item->checkState(), Qt::Checked);
    }

    void clickButton(const QString &name)
    {
        auto *button = m_ui.child<QPushButton>(name);
        QVERIFY2(button->isEnabled() && button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Exam, class and divisions chosen, then Proceed.
    void proceed(const QString &exam, const QString &className, const QStringList &divisions)
    {
        chooseFromList("Cboexamname", exam);
        chooseFromList("cboClass", className);
        for (const QString &division : divisions)
            tickItem("Lstdivision", division);
        clickButton("cmdUpdate");
    }

    // The stored rank list of the exam, a row per student in code order:
    // "student,division,total,average,rank,[grade]".
    QString storedList(int exam = 1) const
    {
        return m_folder->joinedRows("SELECT StudentCode || ',' || DivisionCode || ',' || "
                + TestProgramFolder::realText("Total") + " || ',' || "
                + TestProgramFolder::realText("Average")
                + " || ',' || Rank || ',' || '[' || Grade || ']' FROM TempRankTotal "
                  "WHERE ExamCode = :exam ORDER BY StudentCode",
            vals({ { "exam", exam } }));
    }

    // Runs the statements on a connection of their own, as another
    // workstation writes; empty on success, else the engine's message.
    QString otherWorkstationWrites(const QStringList &statements) const
    {
        return ::otherWorkstationWrites(*m_folder, statements);
    }
};
