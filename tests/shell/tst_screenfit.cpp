// Every screen the menus open, shown in a main window of 1024 x 738 pixels
// (maximised on a 1024 x 768 display, less its title bar), on a generated
// school: each must open with its whole frame inside the MDI area, so that no
// scroll bar comes up and its title bar and buttons can be reached. A picture
// of each is written to screenshots/ in the test's working folder.

#include "SchoolData.h"

#include "common/ChildForms.h"
#include "common/modScorelens.h"
#include "platform/SingleInstance.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <memory>

class tst_screenfit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreen_opensInsideTheArea_data();
    void everyScreen_opensInsideTheArea();

private:
    std::unique_ptr<SchoolData> m_school;
    mdiScorelens *m_main = nullptr;
};

void tst_screenfit::initTestCase()
{
    RegisterAllForms();
    SchoolShape shape;
    shape.studentsPerDivision = 6;
    m_school = std::make_unique<SchoolData>(shape);
    QVERIFY2(m_school->isReady(), qPrintable(m_school->error()));
    // The school's own row, with the longest names a clerk may type.
    for (const char *sql :
         {"INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Andaman and Nicobar Islands')",
          "INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (1, 1, 'Sri Vijaya Puram')",
          "INSERT INTO SchoolMaster (SchoolName, SAddress1, SAddress2, CCityCode, CPinCode, "
          "MonthShortName, UserCode) VALUES ('Lakeside Higher Secondary School', '12 Canal Road', "
          "NULL, 1, '600001', 'Jun', 0)",
          "UPDATE AcademicYearSetup SET Status = 'Y'",
          "INSERT INTO ApplicationDate (ApplicationDate, UserCode) VALUES ('2025-06-02', 0)"}) {
        QSqlQuery query(gobjConnection());
        QVERIFY2(query.exec(QString::fromLatin1(sql)), qPrintable(query.lastError().text()));
    }
    platform::setSingleInstanceKey(QStringLiteral("scorelens-fit-")
                                   + QUuid::createUuid().toString(QUuid::Id128));
    SetEndProgramHandler([](int) {});
    m_main = mdiScorelens::load();
    QVERIFY(m_main);
    m_main->showMainWindow();
    m_main->showNormal();
    m_main->setGeometry(0, 0, 1024, 738);
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QCOMPARE(m_main->size(), QSize(1024, 738));
    QVERIFY2(!IsChildFormOpen(), qPrintable(LoadedFormNames().join(QLatin1Char(' ')) + m_school->messages.lastText()));
    QDir().mkpath(QStringLiteral("screenshots"));
}

void tst_screenfit::cleanupTestCase()
{
    UnloadAllForms();
    delete m_main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetEndProgramHandler({});
    platform::releaseSingleInstance();
    platform::setSingleInstanceKey(QString());
    m_school.reset();
}

void tst_screenfit::everyScreen_opensInsideTheArea_data()
{
    QTest::addColumn<QString>("form");
    mdiScorelens *main = mdiScorelens::loaded();
    QVERIFY(main);
    QStringList items = main->menuItemNames();
    items.sort();
    for (const QString &item : items) {
        const QString form = mdiScorelens::formOfMenuItem(item);
        if (!form.isEmpty())
            QTest::newRow(qPrintable(form)) << form;
    }
}

void tst_screenfit::everyScreen_opensInsideTheArea()
{
    QFETCH(QString, form);
    QMdiArea *area = m_main->mdiArea();
    QVERIFY(ShowChildForm(form));
    QWidget *screen = LoadedForm(form);
    QVERIFY(screen);
    QApplication::processEvents();
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    screen->grab().save(QStringLiteral("screenshots/%1.png").arg(form));

    const QRect inner = area->viewport()->rect();
    const QRect outer = frame->geometry();
    const bool scrolls = area->horizontalScrollBar()->isVisible()
        || area->verticalScrollBar()->isVisible();
    // Only the about box goes without a title bar.
    const bool framed = !(frame->windowFlags() & Qt::FramelessWindowHint);
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(inner.contains(outer),
             qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 in area %6x%7")
                            .arg(form)
                            .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                            .arg(inner.width()).arg(inner.height())));
    QVERIFY(!scrolls);
    QCOMPARE(framed, form != QLatin1String("AboutUs"));
}

QTEST_MAIN(tst_screenfit)
#include "tst_screenfit.moc"
