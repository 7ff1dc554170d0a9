// Text in the grids of the screens, on a generated school in a main window
// of 1024 x 738: headings and values are not cut where the grid has room,
// a heading that must still be cut tells its full text, and stored values
// stay readable in a disabled grid. Pictures go to screenshots/ in the
// test's working folder.

#include "SchoolWindowFixture.h"

#include "screenkit/ChildForms.h"
#include "screenkit/Widgets.h"
#include "support/ScreenDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

// Opens each screen as a child form of the generated school's main window, measures its grid and
// saves a picture. startSchool and finishSchool bracket all the tests.
class tst_gridtext : public QObject, private SchoolWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void columns_showWholeHeadingsAndValues_data();
    void columns_showWholeHeadingsAndValues();
    void narrowGrid_cutHeadingTellsItsText();
    void untickedBox_showsOnTheBackground();
    void disabledGrid_keepsStoredValuesReadable_data();
    void disabledGrid_keepsStoredValuesReadable();

private:
    QWidget *open(const QString &form);
    void shoot(QWidget *screen, const QString &name);
};

namespace {

// Three passes of event processing, so that events posted while earlier ones are handled also run
// before a screen is measured or grabbed.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The darkest lightness among the pixels of a rectangle of a picture.
int darkest(const QImage &image, const QRect &rect)
{
    // Starts at 255, the top of QColor's lightness range, so an empty rect returns 255. The bounds
    // are inclusive because QRect's right and bottom name the last pixel. For example, a 3x2 rect
    // at (10,5) visits x from 10 to 12 and y from 5 to 6.
    int least = 255;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            least = qMin(least, image.pixelColor(x, y).lightness());
    return least;
}

} // namespace

void tst_gridtext::initTestCase()
{
    // Before the tests run, the first three teachers get city 1. Every exam also gets a long name
    // built with SQL's || concatenation; exam 4, for example, becomes 'Quarterly Examination 4'.
    // This gives the exam-name column a long value to fit.
    startSchool(QStringLiteral("gridtext"),
        { QStringLiteral("UPDATE TeacherMaster SET CityCode = 1 WHERE TeacherCode <= 3"),
            QStringLiteral(
                "UPDATE ExamMaster SET ExamName = 'Quarterly Examination ' || ExamCode") });
}

void tst_gridtext::cleanupTestCase()
{
    finishSchool();
}

void tst_gridtext::cleanup()
{
    // Unloads every form and runs the pending deletions, so the next row opens its screen afresh
    // instead of finding the old one.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *tst_gridtext::open(const QString &form)
{
    // Returns null when the form can't be shown; callers check the result with QVERIFY.
    if (!screenkit::ShowChildForm(form))
        return nullptr;
    settle();
    return screenkit::LoadedForm(form);
}

void tst_gridtext::shoot(QWidget *screen, const QString &name)
{
    settle();
    // Settles first so the picture shows the finished layout, then saves it as
    // screenshots/<name>.png.
    screen->grab().save(QStringLiteral("screenshots/%1.png").arg(name));
}

void tst_gridtext::columns_showWholeHeadingsAndValues_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("grid");
    QTest::newRow("exam names") << "frmexamnamemaster"
                                << "dgdDetails";
    QTest::newRow("teachers") << "frmTeacherSearch"
                              << "dgdDetails";
    QTest::newRow("subjects") << "frmSubjectMaster"
                              << "dgdDetails";
    QTest::newRow("allotment") << "frmClassSubjectTeacher"
                               << "msgDetails";
    QTest::newRow("rank cards") << "frmRankCardPrinting"
                                << "msgDetails";
    QTest::newRow("classwise report") << "frmrptClasssubjectteacher"
                                      << "msgDetails";
}

void tst_gridtext::columns_showWholeHeadingsAndValues()
{
    QFETCH(QString, form);
    QFETCH(QString, grid);
    QWidget *screen = open(form);
    QVERIFY(screen);
    // These two forms are filled by clicking cmdSearch or cmdView before measuring. The check
    // below then demands a model with rows.
    for (const char *filler : { "frmrptClasssubjectteacher", "frmTeacherSearch" })
        if (form == QLatin1String(filler))
            ScreenDriver(screen).click(QLatin1String(filler) == QLatin1String("frmTeacherSearch")
                    ? QStringLiteral("cmdSearch")
                    : QStringLiteral("cmdView"));
    // Ticks all exams and picks the second class, then the second division. It then ticks all
    // students and presses View. settle runs between the list choices so each takes effect before
    // the next.
    if (form == QLatin1String("frmRankCardPrinting")) {
        // Every exam's card for the students of I-A.
        ScreenDriver driver(screen);
        driver.child<QCheckBox>(QStringLiteral("chkSelectExamName"))->setChecked(true);
        driver.child<QComboBox>(QStringLiteral("cboClass"))->setCurrentIndex(1);
        settle();
        driver.child<QComboBox>(QStringLiteral("cboDivision"))->setCurrentIndex(1);
        settle();
        driver.child<QCheckBox>(QStringLiteral("chkSelectStudents"))->setChecked(true);
        driver.click(QStringLiteral("cmdView"));
    }
    auto *view = screen->findChild<QTableView *>(grid);
    QVERIFY(view);
    settle();
    shoot(screen, form + QStringLiteral("-columns"));

    QHeaderView *header = view->horizontalHeader();
    QAbstractItemModel *model = view->model();
    // An empty grid would let every width check pass without measuring anything, so rows are
    // required first.
    QVERIFY(model->rowCount() > 0);
    // A grid wider than its screen scrolls; no column is wider than the view.
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden or zero-width columns are not shown on screen, so they are skipped.
        if (view->isColumnHidden(c) || header->sectionSize(c) == 0)
            continue;
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        headings << heading.trimmed();
        // Each shown column is checked three ways: it is no wider than the visible area, at least
        // as wide as its heading needs, and at least as wide as its widest value needs.
        QVERIFY(header->sectionSize(c) <= view->viewport()->width());
        // Names the form and the column in any failure message.
        const QByteArray where = (form + QStringLiteral(" column ") + heading).toUtf8();
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), where);
        // sizeHintForColumn is called through QAbstractItemView, where it is public, because
        // QTableView redeclares it as protected. The virtual call still reaches the table's own
        // version.
        QVERIFY2(
            header->sectionSize(c) >= static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c),
            where);
    }
    // The headings were trimmed, so a padded 'Average' heading still matches. The failure message
    // lists all the headings found.
    if (form == QLatin1String("frmRankCardPrinting"))
        QVERIFY2(headings.contains(QStringLiteral("Average")), qPrintable(headings.join(',')));
}

void tst_gridtext::narrowGrid_cutHeadingTellsItsText()
{
    // Columns given less than their headings need, with no room beside
    // them: the widest give way first, and each cut heading says what it is.
    QTableWidget grid(2, 3);
    grid.setHorizontalHeaderLabels({ QStringLiteral("No."), QStringLiteral("Maximum Allowed"),
        QStringLiteral("Taken For Rank") });
    // Three columns of 60 px make 180 px in all. fitColumns must keep that total, give the short
    // 'No.' heading its full width, and take the difference from the two long headings.
    for (int c = 0; c < 3; ++c)
        grid.setColumnWidth(c, 60);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    screenkit::fitColumns(&grid);
    QHeaderView *header = grid.horizontalHeader();
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        total += header->sectionSize(c);
        // A cut heading must carry its full text as its tooltip, and an uncut heading must have
        // none.
        const QString tip = grid.model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        const bool cut = header->sectionSize(c) < header->sectionSizeHint(c);
        QCOMPARE(tip, cut ? grid.horizontalHeaderItem(c)->text() : QString());
        // Only columns 1 and 2 may be cut. For example, if 'No.' needs 40 px it gets exactly that,
        // and the other two share the remaining 140 px.
        QCOMPARE(cut, c > 0);
    }
    QCOMPARE(total, 180);
    QCOMPARE(header->sectionSize(0), header->sectionSizeHint(0));
}

void tst_gridtext::disabledGrid_keepsStoredValuesReadable_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("grid");
    QTest::newRow("allotment") << "frmClassSubjectTeacher"
                               << "msgDetails";
    QTest::newRow("marks") << "frmexammarkentry"
                           << "msgDetails";
    QTest::newRow("optional numbers") << "frmMasOptionalAdmissionNoChange"
                                      << "msgDetails";
    QTest::newRow("privileges") << "frmUtilUserPrivileges"
                                << "tvwDisplay";
}

void tst_gridtext::disabledGrid_keepsStoredValuesReadable()
{
    QFETCH(QString, form);
    QFETCH(QString, grid);
    QWidget *screen = open(form);
    QVERIFY(screen);
    auto *view = screen->findChild<QAbstractItemView *>(grid);
    QVERIFY(view);
    // A stored value as the screen shows it, in a grid that is disabled.
    QRect cell;
    // Only table and tree widgets are handled; for any other view the cell rect stays empty and
    // the check below fails. In a table, a known value is written to row 0, column 1 and its rect
    // is taken. In a tree, the first top-level row is used.
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Mathematics")));
        cell = table->visualItemRect(table->item(0, 1));
    } else if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        QVERIFY(tree->topLevelItemCount() > 0);
        cell = tree->visualItemRect(tree->topLevelItem(0));
    }
    // Disabling the view must not change its text colour, so the disabled and active Text colours
    // are compared directly.
    view->setEnabled(false);
    settle();
    QVERIFY(!view->isEnabled());
    QCOMPARE(view->palette().color(QPalette::Disabled, QPalette::Text),
        view->palette().color(QPalette::Active, QPalette::Text));
    // The item rects are in viewport coordinates, which is why the viewport is grabbed rather than
    // the whole view.
    const QImage picture = view->viewport()->grab().toImage();
    QVERIFY(!cell.isEmpty());
    // The cell is clipped to the picture so that no pixel outside it is read. A pixel darker than
    // 80 on the 0 to 255 lightness scale shows the text was drawn in a dark colour. The failure
    // message reports the darkest value found.
    QVERIFY2(darkest(picture, cell.intersected(picture.rect())) < 80,
        qPrintable(QString::number(darkest(picture, cell.intersected(picture.rect())))));
    shoot(screen, form + QStringLiteral("-disabled"));
}

void tst_gridtext::untickedBox_showsOnTheBackground()
{
    // The student's marks across years, chosen as far as the year list.
    QWidget *screen = open(QStringLiteral("frmstudentyearlyexamavg"));
    QVERIFY(screen);
    ScreenDriver driver(screen);
    // Picks the second class, then division, then student, in that order, settling after each,
    // before the year list is read.
    for (const char *list : { "cboClass", "cboDivision", "cbostudent" }) {
        driver.child<QComboBox>(QString::fromLatin1(list))->setCurrentIndex(1);
        settle();
    }
    QVERIFY(driver.child<QListWidget>(QStringLiteral("Lstacademicyear"))->count() > 0);
    shoot(screen, QStringLiteral("frmstudentyearlyexamavg-unticked"));
    const QImage picture = screen->grab().toImage();
    for (const char *name : { "chkSelectYear", "chkSelectSubjects" }) {
        auto *box = driver.child<QCheckBox>(QString::fromLatin1(name));
        QVERIFY(!box->isChecked());
        // The box is drawn at the left of the control, as high as its text.
        const QRect control(box->mapTo(screen, QPoint(0, 0)), box->size());
        const QRect indicator(control.topLeft(), QSize(control.height(), control.height()));
        // The background is sampled one pixel below the control's top-left corner.
        const int background = picture.pixelColor(control.topLeft() + QPoint(0, 1)).lightness();
        // The indicator's darkest edge must be more than 80 below the background in lightness. For
        // example, on a background of 240 an edge of 150 passes and an edge of 170 fails. The
        // message names the box and gives both values.
        QVERIFY2(background - darkest(picture, indicator) > 80,
            qPrintable(QStringLiteral("%1: edge %2 on %3")
                           .arg(QLatin1String(name))
                           .arg(darkest(picture, indicator))
                           .arg(background)));
    }
}

QTEST_MAIN(tst_gridtext)
#include "tst_gridtext.moc"
