// Every screen the menus open, shown in a main window of 1024 x 738 pixels
// (maximised on a 1024 x 768 display, less its title bar), on a generated
// school: each must open with its whole frame inside the MDI area, so that no
// scroll bar comes up and its title bar and buttons can be reached. A picture
// of each is written to screenshots/ in the test's working folder.

#include "SchoolWindowFixture.h"

#include "screenkit/ChildForms.h"
#include "shell/mdiScorelens.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

class tst_screenfit : public QObject, private SchoolWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyScreen_opensInsideTheArea_data();
    void everyScreen_opensInsideTheArea();
};

void tst_screenfit::initTestCase()
{
    startSchool(QStringLiteral("fit"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_main->size(), QSize(1024, 738));
    QVERIFY2(!screenkit::IsChildFormOpen(),
        qPrintable(
            screenkit::LoadedFormNames().join(QLatin1Char(' ')) + m_school->messages.lastText()));
}

void tst_screenfit::cleanupTestCase()
{
    finishSchool();
}

void tst_screenfit::everyScreen_opensInsideTheArea_data()
{
    QTest::addColumn<QString>("form");
    shell::mdiScorelens *main = shell::mdiScorelens::loaded();
    QVERIFY(main);
    QStringList items = main->menuItemNames();
    items.sort();
    for (const QString &item : items) {
        const QString form = shell::mdiScorelens::formOfMenuItem(item);
        if (!form.isEmpty())
            QTest::newRow(qPrintable(form)) << form;
    }
}

void tst_screenfit::everyScreen_opensInsideTheArea()
{
    QFETCH(QString, form);
    QMdiArea *area = m_main->mdiArea();
    QVERIFY(screenkit::ShowChildForm(form));
    QWidget *screen = screenkit::LoadedForm(form);
    QVERIFY(screen);
    QApplication::processEvents();
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    screen->grab().save(QStringLiteral("screenshots/%1.png").arg(form));

    const QRect inner = area->viewport()->rect();
    const QRect outer = frame->geometry();
    const bool scrolls
        = area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
    // Only the about box goes without a title bar.
    const bool framed = !(frame->windowFlags() & Qt::FramelessWindowHint);
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(inner.contains(outer),
        qPrintable(QStringLiteral("%1: frame %2,%3 %4x%5 in area %6x%7")
                       .arg(form)
                       .arg(outer.x())
                       .arg(outer.y())
                       .arg(outer.width())
                       .arg(outer.height())
                       .arg(inner.width())
                       .arg(inner.height())));
    QVERIFY(!scrolls);
    QCOMPARE(framed, form != QLatin1String("AboutUs"));
}

QTEST_MAIN(tst_screenfit)
#include "tst_screenfit.moc"
