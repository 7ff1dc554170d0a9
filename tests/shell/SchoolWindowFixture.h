#pragma once

#include "SchoolData.h"

#include "common/modScorelens.h"
#include "platform/SingleInstance.h"
#include "screenkit/ChildForms.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ProgramWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QUuid>

#include <memory>

// A generated school of six students a division, with the school's own row,
// its year current and a working date, open in the program's main window at
// 1024 x 738 pixels. Pictures go to screenshots/ in the test's working
// folder. The test class calls startSchool() from initTestCase() and
// finishSchool() from cleanupTestCase().
class SchoolWindowFixture
{
protected:
    // `name` keeps this test's single-instance key apart; `moreRows` are
    // written before the main window loads.
    void startSchool(const QString &name, const QStringList &moreRows = {})
    {
        shell::RegisterAllForms();
        SchoolShape shape;
        shape.studentsPerDivision = 6;
        m_school = std::make_unique<SchoolData>(shape);
        QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
        // The school's own row, with the longest names a clerk may type.
        const QStringList rows = QStringList {
            QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Andaman and "
                           "Nicobar Islands')"),
            QStringLiteral("INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (1, 1, "
                           "'Sri Vijaya Puram')"),
            QStringLiteral("INSERT INTO SchoolMaster (SchoolName, SAddress1, SAddress2, CCityCode, "
                           "CPinCode, MonthShortName, UserCode) VALUES ('Lakeside Higher Secondary "
                           "School', '12 Canal Road', NULL, 1, '600001', 'Jun', 0)"),
            QStringLiteral("UPDATE AcademicYearSetup SET Status = 'Y'"),
            QStringLiteral("INSERT INTO ApplicationDate (ApplicationDate, UserCode) VALUES "
                           "('2025-06-02', 0)"),
        } + moreRows;
        for (const QString &sql : rows) {
            QSqlQuery query(common::gobjConnection());
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        }
        platform::setSingleInstanceKey(
            QStringLiteral("scorelens-%1-").arg(name) + QUuid::createUuid().toString(QUuid::Id128));
        shell::SetEndProgramHandler([](int) {});
        m_main = shell::mdiScorelens::load();
        QVERIFY(m_main);
        m_main->showMainWindow();
        m_main->showNormal();
        m_main->setGeometry(0, 0, 1024, 738);
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        QDir().mkpath(QStringLiteral("screenshots"));
    }

    void finishSchool()
    {
        screenkit::UnloadAllForms();
        closeProgramWindows();
        m_main = nullptr;
        m_school.reset();
    }

    std::unique_ptr<SchoolData> m_school;
    shell::mdiScorelens *m_main = nullptr;
};
