#pragma once

#include "common/modScorelens.h"
#include "masters/MasterForms.h"
#include "screenkit/ChildForms.h"
#include "students/AdmissionForms.h"
#include "students/StudentForms.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

// Stands in for the options screen, which the register only opens.
class OptionsStub final : public screenkit::ChildForm
{
public:
    OptionsStub()
        : screenkit::ChildForm(QStringLiteral("frmUtilOptions"))
    {
    }
};

inline QVariantMap vals(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &p : list)
        map.insert(p.first, p.second);
    return map;
}

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A fresh program folder with one academic year, its working dates, the
// options set for the register, two states with three cities and two blood
// groups; the test class calls startFolder() from init() and finishFolder()
// from cleanup(), which fails on an unscripted question or an unused answer.
class StudentFixture
{
protected:
    static QDate workingDate() { return QDate(2026, 12, 10); }
    static QDate birthLimit() { return QDate(2022, 6, 1); }

    void startFolder()
    {
        if (!screenkit::IsFormRegistered(QStringLiteral("frmMasStudentMaster"))) {
            masters::RegisterMasterForms();
            students::RegisterStudentForms();
        }
        if (!screenkit::IsFormRegistered(QStringLiteral("frmUtilOptions")))
            screenkit::RegisterForm(
                QStringLiteral("frmUtilOptions"), [] { return new OptionsStub; });
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
        const char *seed[] = {
            "INSERT INTO AcademicYearSetup VALUES (1, 2026, 2027, '2026-06-01', '2027-03-31', 'Y', "
            "'N', 0), (2, 2025, 2026, '2025-06-01', '2026-03-31', 'N', 'Y', 0)",
            "INSERT INTO ApplicationDate VALUES ('2026-06-01', 0), ('2026-12-10', 0)",
            "UPDATE Options SET DateOfBirthSetting = '2022-06-01', GenderOption = 'A'",
            "INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)",
            "INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0), (2, 1, 'Kollam', 0), "
            "(3, 2, 'Panaji', 0)",
            "INSERT INTO BloodGroupMaster VALUES (1, 'A+', 0), (2, 'O-', 0)",
            "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 2, 1, 0), (2, 'IX', 1, 2, 0)",
            "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1), (1, 'B', 2), (2, 'A', 1)",
        };
        for (const char *sql : seed)
            QVERIFY2(m_folder->exec(QString::fromLatin1(sql)).isEmpty(), sql);
        common::gintAcademicYearCode = 1;
        common::gintYearFrom = 2026;
        common::gintYearTo = 2027;
        common::gdtApplicationDate = workingDate();
        common::gintUserCode = 7;
        common::gvarDateOfBirthSetting = QStringLiteral("01/Jun/2022");
        common::gstrGenderOption = QStringLiteral("A");
        common::gblnAutoAdmissionNo = false;
    }

    // The folder of startFolder() with the placement screens registered.
    void startAdmissions()
    {
        startFolder();
        if (!screenkit::IsFormRegistered(QStringLiteral("frmMasStudentAdmissionEntry")))
            students::RegisterAdmissionForms();
    }

    void finishFolder()
    {
        const int unscripted = m_folder ? m_folder->messages.unscriptedQuestions() : 0;
        const int unused = m_folder ? m_folder->messages.unusedAnswers() : 0;
        m_screen = nullptr;
        m_folder.reset();
        QCOMPARE(unscripted, 0);
        QCOMPARE(unused, 0);
    }

    QWidget *open(const QString &formName)
    {
        m_screen = m_ui.open(formName);
        return m_screen;
    }

    // A registered student, written directly.
    QString addStudent(int code, int admissionNo, const QString &optionalNo, const QString &name,
        const QString &tcNo = QString(), const QDate &admitted = QDate(2026, 6, 10), int city = 1)
    {
        return m_folder->exec(
            "INSERT INTO StudentMaster VALUES (:code, :no, :opt, :admitted, 1, :name, '', 'M', "
            "'Street 1', '', :city, '682001', '', '', '2015-01-01', 0, 'N', NULL, '', :tc, NULL, "
            "0)",
            vals({ { "code", code }, { "no", admissionNo }, { "opt", optionalNo },
                { "admitted", admitted }, { "name", name }, { "city", city },
                // Writers store the empty text, never Null, for a student
                // who is not relieved.
                { "tc", tcNo.isNull() ? QStringLiteral("") : tcNo } }));
    }

    QString place(int student, int year, int classCode, int division, const QString &status = "Y")
    {
        return m_folder->exec("INSERT INTO StudentClassDivision VALUES (:s, :y, :c, :d, :st, 0)",
            vals({ { "s", student }, { "y", year }, { "c", classCode }, { "d", division },
                { "st", status } }));
    }

    int count(const QString &sql) const { return m_folder->scalar(sql).toInt(); }

    // A cell of the screen's editable grid clicked as the user does, and
    // the texts of one of its columns, row by row.
    void clickCell(int row, int column)
    {
        auto *grid = m_ui.child<QTableWidget>("msgDetails");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(row, column)).center());
        settle();
    }
    QStringList gridColumn(int column) const
    {
        auto *grid = m_ui.child<QTableWidget>("msgDetails");
        QStringList cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return cells;
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    QWidget *m_screen = nullptr;
    ScreenDriver m_ui;
};
