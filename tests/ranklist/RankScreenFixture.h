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

    // Opens the combo box's list with a click; `row` is the item's row.
    QAbstractItemView *openList(const QString &combo, const QString &text, int *row)
    {
        auto *box = m_ui.child<QComboBox>(combo);
        *row = box->findText(text);
        if (*row < 0)
            return nullptr;
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *view = box->view();
        return QTest::qWaitFor([view] { return view->isVisible(); }) ? view : nullptr;
    }

    // Opens the combo box's list with a click and clicks the item.
    void chooseFromList(const QString &combo, const QString &text)
    {
        int row = -1;
        QAbstractItemView *view = openList(combo, text, &row);
        QVERIFY2(view, qPrintable(text));
        auto *box = m_ui.child<QComboBox>(combo);
        const QModelIndex index = box->model()->index(row, box->modelColumn());
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // The list takes a click only once the pointer has come over it.
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        settle();
        QCOMPARE(box->currentText(), text);
    }

    // Opens the combo box's list with a click, goes down (or up) to the
    // item with the arrow keys and takes it with Enter.
    void chooseWithKeys(const QString &combo, const QString &text)
    {
        int row = -1;
        QAbstractItemView *view = openList(combo, text, &row);
        QVERIFY2(view, qPrintable(text));
        const int from = view->currentIndex().row();
        for (int i = from; i != row; i += row > from ? 1 : -1)
            keyboard::press(view, row > from ? Qt::Key_Down : Qt::Key_Up);
        keyboard::press(view, Qt::Key_Return);
        settle();
        QCOMPARE(m_ui.child<QComboBox>(combo)->currentText(), text);
    }

    // Clicks the item whose text ends with `text`, then ticks (or unticks)
    // it with Space, whatever the screen then does with the tick.
    void clickToTick(const QString &list, const QString &text, bool ticked = true)
    {
        auto *items = m_ui.child<QListWidget>(list);
        const QList<QListWidgetItem *> found = items->findItems(text, Qt::MatchEndsWith);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        QListWidgetItem *item = found.first();
        items->scrollToItem(item);
        QTest::mouseClick(
            items->viewport(), Qt::LeftButton, {}, items->visualItemRect(item).center());
        if ((item->checkState() == Qt::Checked) != ticked)
            keyboard::press(items, Qt::Key_Space);
        settle();
    }

    // The same, for a tick the screen keeps.
    void tickItem(const QString &list, const QString &text)
    {
        clickToTick(list, text);
        const QList<QListWidgetItem *> found
            = m_ui.child<QListWidget>(list)->findItems(text, Qt::MatchEndsWith);
        QCOMPARE(found.first()->checkState(), Qt::Checked);
    }

    // A click on a check box or an option button, where its text is.
    void clickBox(const QString &name)
    {
        auto *box = m_ui.child<QAbstractButton>(name);
        QVERIFY2(box->isEnabled() && box->isVisible(), qPrintable(name));
        QTest::mouseClick(
            box, Qt::LeftButton, {}, QPoint(box->sizeHint().width() / 2, box->height() / 2));
        settle();
    }

    // The names of the ticked divisions, in list order.
    QStringList tickedNames() const
    {
        auto *list = m_ui.child<QListWidget>("Lstdivision");
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text().mid(2);
        return out;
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
