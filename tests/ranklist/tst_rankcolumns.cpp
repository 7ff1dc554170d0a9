// The rank list in a main window of 1024 x 768: after every change of order
// the list's columns are sized again as on the first listing, each as wide
// as its heading and its widest text, with no horizontal scroll bar.
// Pictures go to the test's working folder (or SCORELENS_SCREENSHOTS).

#include "classes/ClassTestHelpers.h"
#include "support/TestMainWindow.h"

#include "ranklist/RankForms.h"
#include "screenkit/Widgets.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

namespace {

// The columns of a grid whose heading or widest text is wider than the
// column, as "heading: width < needed".
QStringList cutColumns(const QTableWidget *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics headingMetrics(header->font());
    QStringList cut;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString heading = grid->horizontalHeaderItem(c)->text();
        int needed = headingMetrics.horizontalAdvance(heading);
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *item = grid->item(r, c);
            if (grid->isRowHidden(r) || !item)
                continue;
            needed = qMax(needed, QFontMetrics(item->font()).horizontalAdvance(item->text()));
        }
        if (grid->columnWidth(c) < needed)
            cut << QStringLiteral("%1: %2 < %3").arg(heading).arg(grid->columnWidth(c)).arg(needed);
    }
    return cut;
}

} // namespace

class tst_rankcolumns : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsWholeAfterEveryOrder();
    void listLaidOutOnceByProceed();

private:
    void addClassOfThirty();
    void chooseTheClass();

    TestMainWindow *m_host = nullptr;
};

void tst_rankcolumns::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
    m_host = new TestMainWindow({ 1024, 768 }, true);
    screenkit::SetMainWindowHost(m_host);
    m_host->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_host->window));
}

void tst_rankcolumns::cleanup()
{
    screenkit::UnloadAllForms();
    settle();
    screenkit::SetMainWindowHost(nullptr);
    delete m_host;
    m_host = nullptr;
    finishFolder();
}

void tst_rankcolumns::addClassOfThirty()
{
    // Four subjects, and more students than the list shows at once, so
    // that it scrolls down; their names differ in length.
    QCOMPARE(addClass(1, "VII", 1, 1), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    const QStringList subjects { "Malayalam", "English", "Hindi", "Mathematics" };
    for (int k = 0; k < subjects.size(); ++k) {
        QCOMPARE(addSubject(k + 1, subjects.at(k)), QString());
        QCOMPARE(addAllotmentRow(1, 1, k + 1, 0, 100, 100, "Yes", k + 1), QString());
    }
    const QList<QVariantList> bands { { 80, 0, "A+", 1 }, { 60, 0, "B+", 2 }, { 35, 0, "C", 3 },
        { 0, 0, "E", 4 } };
    for (const QVariantList &band : bands)
        QCOMPARE(
            exec("INSERT INTO RankMaster VALUES (1, 1, 1, 1, :t, :s, :g, :st, NULL)",
                vals({ { "t", band[0] }, { "s", band[1] }, { "g", band[2] }, { "st", band[3] } })),
            QString());
    for (int student = 1; student <= 30; ++student) {
        QCOMPARE(addStudentIn(student, 1, 1), QString());
        const QString name = student % 7 == 0
            ? QStringLiteral("Sreelakshmi Venugopalan Nair %1").arg(student)
            : QStringLiteral("Student %1").arg(student);
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n, OptionalAdmissionNo = :o "
                      "WHERE StudentCode = :s",
                     vals({ { "n", name }, { "o", QString("A%1").arg(1000 + student) },
                         { "s", student } })),
            QString());
        for (int k = 1; k <= subjects.size(); ++k)
            QCOMPARE(addMark(student, 1, 1, k, 30 + (student * 7 + k * 13) % 70), QString());
    }
}

void tst_rankcolumns::chooseTheClass()
{
    QVERIFY(open("frmRankCalculation"));
    m_ui.pick("Cboexamname", "Terminal");
    m_ui.pick("cboClass", "VII");
    m_ui.child<QListWidget>("Lstdivision")->item(0)->setCheckState(Qt::Checked);
    settle();
}

void tst_rankcolumns::columnsWholeAfterEveryOrder()
{
    addClassOfThirty();
    chooseTheClass();
    m_ui.click("cmdUpdate");
    QVERIFY(texts().isEmpty());
    settle();

    auto *grid = m_ui.child<QTableWidget>("msgDisplayDetails");
    QVERIFY(grid->verticalScrollBar()->isVisible());
    const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS", QDir::currentPath());
    const auto check = [&](const QString &order) {
        // The view lays itself out, then the columns are fitted to its room.
        settle();
        settle();
        const QString picture = folder + QStringLiteral("/frmRankCalculation-%1.png").arg(order);
        QVERIFY(m_host->window.grab().save(picture));
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(), qPrintable(order));
        QCOMPARE(cutColumns(grid), QStringList());
    };
    check(QStringLiteral("rank"));
    for (const char *option :
        { "optGradeOrder", "optAdmissionNoOrder", "optAlphabeticalOrder", "optRankOrder" }) {
        m_ui.child<QRadioButton>(option)->click();
        check(QString::fromLatin1(option));
    }
}

// Proceed leaves the list as the clerk will see it when its click returns:
// the grid in the room the selection panel left, its scroll bars and its
// columns final, so nothing is laid out or fitted again afterwards; the
// window keeps its place and size; and the columns are as wide as a fit
// that measured every cell would make them.
void tst_rankcolumns::listLaidOutOnceByProceed()
{
    addClassOfThirty();
    chooseTheClass();
    QWidget *screen = m_ui.screen();
    auto *grid = m_ui.child<QTableWidget>("msgDisplayDetails");
    const auto layout = [&] {
        QStringList shape { QStringLiteral("grid %1,%2 %3x%4")
                                .arg(grid->x())
                                .arg(grid->y())
                                .arg(grid->width())
                                .arg(grid->height()),
            QStringLiteral("viewport %1x%2")
                .arg(grid->viewport()->width())
                .arg(grid->viewport()->height()),
            QStringLiteral("bars %1 %2")
                .arg(grid->verticalScrollBar()->isVisible())
                .arg(grid->horizontalScrollBar()->isVisible()) };
        for (int c = 0; c < grid->columnCount(); ++c)
            shape << QString::number(grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
        return shape.join(QLatin1Char(' '));
    };
    const QRect window = screen->window()->geometry();
    const QRect frame = screen->parentWidget()->geometry();
    const QRect form = screen->geometry();

    QTest::mouseClick(m_ui.child<QPushButton>("cmdUpdate"), Qt::LeftButton);
    const QString asReturned = layout();
    settle();
    settle();
    QVERIFY(texts().isEmpty());
    QCOMPARE(layout(), asReturned);
    QVERIFY(grid->verticalScrollBar()->isVisible());
    QCOMPARE(screen->window()->geometry(), window);
    QCOMPARE(screen->parentWidget()->geometry(), frame);
    QCOMPARE(screen->geometry(), form);
    // Only what changed was painted again, and all of it: the window as it
    // stands on the screen is the window drawn afresh, with nothing of the
    // selection panel or of the frame without its caption left behind.
    QWidget *top = screen->window();
    const auto asShown = [top] {
        return top->screen()
            ->grabWindow(top->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnAfresh
        = [top] { return top->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(asShown(), drawnAfresh());
    // The grade summary, filled while hidden, is fitted when it is shown.
    QTest::mouseClick(m_ui.child<QPushButton>("cmdTotalDetails"), Qt::LeftButton);
    settle();
    QCOMPARE(asShown(), drawnAfresh());
    auto *summary = m_ui.child<QTableWidget>("msgGrade");
    for (int c = 0; c < summary->columnCount(); ++c)
        if (!summary->isColumnHidden(c))
            QVERIFY(summary->columnWidth(c)
                >= static_cast<QAbstractItemView *>(summary)->sizeHintForColumn(c));
    QTest::mouseClick(m_ui.child<QPushButton>("cmdClose"), Qt::LeftButton);
    settle();
    // And again after Cancel brings the panel back and a second Proceed.
    QTest::mouseClick(m_ui.child<QPushButton>("cmdCancel"), Qt::LeftButton);
    settle();
    QCOMPARE(asShown(), drawnAfresh());
    chooseTheClass();
    QTest::mouseClick(m_ui.child<QPushButton>("cmdUpdate"), Qt::LeftButton);
    settle();
    QCOMPARE(asShown(), drawnAfresh());

    QList<int> widths;
    for (int c = 0; c < grid->columnCount(); ++c)
        widths << grid->columnWidth(c);
    screenkit::setColumnNeeds(grid, {});
    screenkit::fitColumns(grid);
    for (int c = 0; c < grid->columnCount(); ++c)
        QCOMPARE(grid->columnWidth(c), widths.at(c));
}

QTEST_MAIN(tst_rankcolumns)
#include "tst_rankcolumns.moc"
