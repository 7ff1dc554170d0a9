/*
 * Gives each test class a fresh program folder with academic year code 1 (2024 - 2025), and
 * helpers that insert classes, subjects, teachers, students, allotment rows and marks. Each insert
 * helper returns the error text of its insert, and the tests compare it with an empty QString to
 * mean it worked. ClassFixture::startFolder must run before any helper that uses m_folder.
 * finishFolder afterwards checks that the scripted message service met no unscripted question and
 * kept no unused answer. The screen helpers find controls by name through m_ui, click and type as
 * a user does, and call settle so pending events run before the next check.
 */
#pragma once

#include "classes/ClassForms.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

// Builds the named bind values for exec from pairs; a name given twice keeps its last value, since
// QVariantMap::insert replaces.
inline QVariantMap vals(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &p : list)
        map.insert(p.first, p.second);
    return map;
}

// Three rounds of processEvents, so events posted while the first round is handled, such as focus
// changes and queued signals, have also run before the test looks at the screen.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A program folder with the current academic year 2024 - 2025 set up, and
// the driver on the screen under test. Every question must have been
// scripted and every scripted answer used.
class ClassFixture
{
protected:
    // Creates the folder before anything else, because exec and every insert helper go through
    // m_folder.
    void startFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
        // Class forms are registered once per process: later tests find frmMasClassSectionEntry
        // registered already and skip it.
        if (!screenkit::IsFormRegistered(QStringLiteral("frmMasClassSectionEntry")))
            classes::RegisterClassForms();
        QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (1, 2024, 2025, '2024-06-01', "
                      "'2025-05-31', 'A', 'N', 1)"),
            QString());
        // The globals are set to match the inserted year row, so screens that work on the current
        // year see code 1, 2024 - 2025.
        common::gintAcademicYearCode = 1;
        common::gintYearFrom = 2024;
        common::gintYearTo = 2025;
    }

    void finishFolder()
    {
        // The counts are read before the reset, because the message service belongs to the folder.
        // The QCOMPAREs come last, so the folder is torn down even when one of them fails and
        // returns early.
        const int unscripted = m_folder ? m_folder->messages.unscriptedQuestions() : 0;
        const int unused = m_folder ? m_folder->messages.unusedAnswers() : 0;
        m_screen = nullptr;
        m_folder.reset();
        QCOMPARE(unscripted, 0);
        QCOMPARE(unused, 0);
    }

    QWidget *open(const QString &formName)
    {
        // The screen is kept in m_screen for tests that grab it. Tests check the result for null
        // before they use it.
        m_screen = m_ui.open(formName);
        return m_screen;
    }

    QString exec(const QString &sql, const QVariantMap &values = {}) const
    {
        return m_folder->exec(sql, values);
    }
    int count(const QString &sql, const QVariantMap &values = {}) const
    {
        return m_folder->scalar(sql, values).toInt();
    }
    QStringList texts() const { return m_folder->messages.texts(); }
    QString lastText() const { return m_folder->messages.lastText(); }
    void clearMessages() { m_folder->messages.clear(); }
    void answer(platform::MsgAnswer a) { m_folder->messages.answerNext(a); }

    // A class with its divisions named A, B, ...
    QString addClass(int code, const QString &name, int divisions, int order)
    {
        // Divisions are named by letter from 'A': k = 1 gives "A", k = 2 gives "B". The loop stops
        // at the first failed insert and returns that error.
        QString error = exec("INSERT INTO ClassDivisionMaster VALUES (:c, :n, :d, :o, 1)",
            vals({ { "c", code }, { "n", name }, { "d", divisions }, { "o", order } }));
        for (int k = 1; error.isEmpty() && k <= divisions; ++k)
            error = exec("INSERT INTO ClassDivisionDetails VALUES (:c, :n, :k)",
                vals({ { "c", code }, { "n", QString(QChar('A' + k - 1)) }, { "k", k } }));
        return error;
    }
    QString addSubject(int code, const QString &name)
    {
        // The short name is the first three letters in capitals: "Maths" gives "MAT", "Science"
        // gives "SCI".
        return exec("INSERT INTO SubjectMaster VALUES (:c, :n, :s, 1)",
            vals({ { "c", code }, { "n", name }, { "s", name.left(3).toUpper() } }));
    }
    QString addTeacher(int code, const QString &name)
    {
        return exec("INSERT INTO TeacherMaster (TeacherCode, TeacherName, TeacherShortName, "
                    "CityCode, BloodGroupCode) VALUES (:c, :n, :s, 0, 0)",
            vals({ { "c", code }, { "n", name }, { "s", name.left(3).toUpper() } }));
    }
    QString addStudentIn(int student, int classCode, int division, int year = 1)
    {
        // The admission number is the student code and the optional admission number is "O"
        // followed by it, so student 3 is shown as admission O3.
        QString error = exec(
            "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
            "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
            "BloodGroupCode, ManGenAutoGen) VALUES (:s, :s, :o, '2024-06-01', :y, 'Student', "
            "'M', 'Street', 0, '2010-01-01', 0, 'A')",
            vals({ { "s", student }, { "o", QString("O%1").arg(student) }, { "y", year } }));
        // The class-division row is written only when the student row went in, so the first error
        // is the one returned.
        if (error.isEmpty())
            error = exec("INSERT INTO StudentClassDivision VALUES (:s, :y, :c, :d, 'A', 1)",
                vals({ { "s", student }, { "y", year }, { "c", classCode }, { "d", division } }));
        return error;
    }
    QString addMark(
        int student, int classCode, int division, int subject, double mark, int exam = 1)
    {
        QString error;
        // The exam row is created only when no exam has that code, so several marks in one exam
        // share one row.
        if (count("SELECT count(*) FROM ExamMaster WHERE ExamCode = :e", vals({ { "e", exam } }))
            == 0)
            error = exec("INSERT INTO ExamMaster VALUES (:e, :n, :e, 1)",
                vals({ { "e", exam }, { "n", QString("Exam %1").arg(exam) } }));
        if (error.isEmpty())
            error = exec("INSERT INTO MarkMaster VALUES (1, :s, :e, :c, :d, :sub, :m, 'P', 0, 1)",
                vals({ { "s", student }, { "e", exam }, { "c", classCode }, { "d", division },
                    { "sub", subject }, { "m", mark } }));
        return error;
    }
    QString addAllotmentRow(int classCode, int division, int subject, int teacher, double maximum,
        double allowed, const QString &rank, int order, int year = 1)
    {
        // The arguments follow the column order of ClassSubjectTeacher: year, class, division,
        // subject, teacher, maximum, allowed, taken-for-rank, order.
        return exec("INSERT INTO ClassSubjectTeacher VALUES (:y, :c, :d, :s, :t, :m, :a, :r, :o)",
            vals({ { "y", year }, { "c", classCode }, { "d", division }, { "s", subject },
                { "t", teacher }, { "m", maximum }, { "a", allowed }, { "r", rank },
                { "o", order } }));
    }

    // The texts of a grid column, row by row.
    QStringList column(const QString &gridName, int col) const
    {
        auto *grid = m_ui.child<QTableWidget>(gridName);
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return out;
    }
    QString cell(const QString &gridName, int row, int col) const
    {
        auto *grid = m_ui.child<QTableWidget>(gridName);
        return grid->item(row, col) ? grid->item(row, col)->text() : QString();
    }
    // Clicks a cell as the user does; the floating editor over it, if any,
    // takes the click instead.
    void clickCell(const QString &gridName, int row, int col)
    {
        auto *grid = m_ui.child<QTableWidget>(gridName);
        const QModelIndex index = grid->model()->index(row, col);
        // Scrolled into view first, so the centre of visualRect lies inside the viewport and the
        // click lands on the cell.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    }
    // Types into an editor key by key, then presses Enter (or Tab, which
    // moves on as Enter does).
    void typeEnter(const QString &editor, const QString &text)
    {
        typeThenPress(editor, text, Qt::Key_Return);
    }
    void typeTab(const QString &editor, const QString &text)
    {
        typeThenPress(editor, text, Qt::Key_Tab);
    }
    void enter(const QString &control) { press(control, Qt::Key_Return); }
    // Chooses an item of a list editor as a user does, then presses Enter
    // (or Tab).
    void chooseEnter(const QString &combo, const QString &text)
    {
        m_ui.pick(combo, text);
        enter(combo);
    }
    void chooseTab(const QString &combo, const QString &text)
    {
        m_ui.pick(combo, text);
        press(combo, Qt::Key_Tab);
    }
    void typeThenPress(const QString &editor, const QString &text, Qt::Key key)
    {
        auto *edit = m_ui.child<QLineEdit>(editor);
        // Selecting all and pressing Delete empties any earlier text. The keys are then sent one
        // by one, so the editor's per-key checks run as they do for a user.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
        settle();
    }
    void press(const QString &control, Qt::Key key)
    {
        QTest::keyClick(m_ui.child<QWidget>(control), key);
        settle();
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    QWidget *m_screen = nullptr;
    ScreenDriver m_ui;
};
