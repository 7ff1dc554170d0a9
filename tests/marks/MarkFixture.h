#pragma once

#include "../classes/ClassTestHelpers.h"

#include "marks/MarkForms.h"
#include "support/OtherWorkstation.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Class X with divisions A and B in 2024 - 2025, two exams, three subjects
// allotted to X-A (Maths 100/100 by teacher 1, Science 50/40, English 100/100
// in that order) and the students the test adds.
class MarkFixture : public ClassFixture
{
protected:
    void startMarks()
    {
        startFolder();
        if (!screenkit::IsFormRegistered(QStringLiteral("frmexammarkentry")))
            marks::RegisterMarkForms();
        QCOMPARE(addClass(1, "X", 2, 1), QString());
        QCOMPARE(addClass(2, "IX", 1, 2), QString());
        QCOMPARE(addExam(1, "Mid Term", 1), QString());
        QCOMPARE(addExam(2, "Annual", 2), QString());
        QCOMPARE(addSubject(1, "Maths"), QString());
        QCOMPARE(addSubject(2, "Science"), QString());
        QCOMPARE(addSubject(3, "English"), QString());
        QCOMPARE(addTeacher(1, "Anil"), QString());
        QCOMPARE(addTeacher(2, "Bina"), QString());
        QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 40, "Yes", 2), QString());
        QCOMPARE(addAllotmentRow(1, 1, 3, 1, 100, 100, "No", 3), QString());
    }

    QString addExam(int code, const QString &name, int order)
    {
        return exec("INSERT INTO ExamMaster VALUES (:e, :n, :o, 1)",
            vals({ { "e", code }, { "n", name }, { "o", order } }));
    }
    // A student admitted to a class-division of the current year; a TC
    // number makes him relieved.
    QString addStudent(int code, const QString &name, int classCode = 1, int division = 1,
        const QString &tcNo = QString())
    {
        QString error = exec(
            "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
            "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
            "BloodGroupCode, ManGenAutoGen, TCNo) VALUES (:s, :s, :o, '2024-06-01', 1, :n, 'M', "
            "'Street', 0, '2010-01-01', 0, 'A', :tc)",
            vals({ { "s", code }, { "o", QString("A%1").arg(code) }, { "n", name },
                { "tc", tcNo } }));
        if (error.isEmpty())
            error = exec("INSERT INTO StudentClassDivision VALUES (:s, 1, :c, :d, 'Y', 1)",
                vals({ { "s", code }, { "c", classCode }, { "d", division } }));
        return error;
    }
    QString storeMark(int student, int subject, double mark, const QString &presence = "P",
        int exam = 1, int teacher = 1)
    {
        return exec("INSERT INTO MarkMaster VALUES (1, :s, :e, 1, 1, :sub, :m, :p, :t, 1)",
            vals({ { "s", student }, { "e", exam }, { "sub", subject }, { "m", mark },
                { "p", presence }, { "t", teacher } }));
    }
    // The stored marks of a set as "student/subject:mark:presence:teacher:user;...".
    QString storedMarks(const QString &where, const QVariantMap &values = {})
    {
        return m_folder->joinedRows("SELECT StudentCode || '/' || SubjectCode || ':' || "
                + TestProgramFolder::realText("Mark")
                + " || ':' || LeaveOrPresent || ':' || TeacherCode || ':' || "
                  "coalesce(CAST(UserCode AS TEXT), '') FROM MarkMaster WHERE "
                + where + " ORDER BY StudentCode, SubjectCode",
            values);
    }

    // The statements run on a second connection to the main database, as
    // another workstation writes them while a screen here shows a set;
    // empty on success, else the engine's message.
    QString otherWorkstationWrites(const QStringList &statements)
    {
        return ::otherWorkstationWrites(*m_folder, statements);
    }

    bool visible(const QString &control) const { return m_ui.child<QWidget>(control)->isVisible(); }
    QString labelText(const QString &name) const { return m_ui.child<QLabel>(name)->text(); }
    QStringList items(const QString &combo) const
    {
        auto *box = m_ui.child<QComboBox>(combo);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Leaves a control for another one, as Tab does.
    void leave(const QString &control, const QString &to)
    {
        m_ui.child<QWidget>(control)->setFocus(Qt::TabFocusReason);
        settle();
        m_ui.child<QWidget>(to)->setFocus(Qt::TabFocusReason);
        settle();
    }
    // Types into a line edit key by key, without Enter.
    void typeKeys(const QString &editor, const QString &text)
    {
        auto *edit = m_ui.child<QLineEdit>(editor);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        settle();
    }
    // The exam, class and division of a mark set, picked on the mark entry.
    void choose(const QString &exam = "Mid Term", const QString &className = "X",
        const QString &division = "A")
    {
        m_ui.pick("dbcExam", exam);
        m_ui.pick("cboClass", className);
        m_ui.pick("cboDivision", division);
    }
    // A subject or student picked and the list left for the grid, as Tab does.
    void pickAndLeave(const QString &list, const QString &text)
    {
        m_ui.pick(list, text);
        leave(list, "msgDetails");
    }
    // New, X-A, and a subject or student whose marks are stored picked and
    // shown (the question about them answered Yes).
    void showStoredSet(bool bySubject, const QString &entry)
    {
        m_ui.click("cmdNew");
        choose();
        if (!bySubject) {
            m_ui.child<QRadioButton>("Optstudent")->click();
            settle();
        }
        answer(platform::MsgAnswer::Yes);
        pickAndLeave(bySubject ? "dbcSubject" : "dbcStudent", entry);
    }
    // Class X-A's English marks of 30 and 45 by subject, or the student's
    // three subjects' marks of 30, 35 and 45 by student, typed after New.
    void typeMarkSet(bool bySubject, const QString &student)
    {
        m_ui.click("cmdNew");
        choose();
        if (bySubject) {
            pickAndLeave("dbcSubject", "English");
            typeEnter("txtmarkobtained", "30");
            typeEnter("txtmarkobtained", "45");
        } else {
            m_ui.child<QRadioButton>("Optstudent")->click();
            settle();
            pickAndLeave("dbcStudent", student);
            typeEnter("txtmarkobtained", "30");
            typeEnter("txtmarkobtained", "35");
            typeEnter("txtmarkobtained", "45");
        }
    }
    // New on the grade band setup, then the exam, class X and the division
    // chosen, each with Enter.
    void newBands(const QString &division = "A")
    {
        m_ui.click("cmdNew");
        m_ui.pick("dbcExam", "Mid Term");
        m_ui.pick("cboClass", "X");
        enter("cboClass");
        m_ui.pick("cboDivision", division);
        enter("cboDivision");
    }
    void enterBand(const QString &total, const QString &subject, const QString &grade)
    {
        typeEnter("Txttotalaverage", total);
        typeEnter("txtsubjectaverage", subject);
        typeEnter("Txtgrade", grade);
    }
    QString grab(const QString &file)
    {
        const QString path = QStringLiteral("/tmp/") + file;
        m_screen->grab().save(path);
        return path;
    }
};
