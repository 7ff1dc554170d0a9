// A mark against the pass mark: taken as a percentage of its subject's full
// mark and made a whole number only then, so that a mark at the pass mark
// passes whatever the full mark. Checked where the result shows: the rank
// list's colour and rank, the stored list, and the rank card that prints it.

#include "RankScreenFixture.h"

#include "ranklist/RankForms.h"
#include "reports/ReportForms.h"

class tst_passmark : public QObject, private RankScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markAgainstThePassMark_data();
    void markAgainstThePassMark();

private:
    // The column of the grid headed `heading`, or -1.
    int headed(const QString &grid, const QString &heading) const;
    // The row of the grid whose first cell is `name`, or -1.
    int rowOf(const QString &grid, const QString &name) const;
};

namespace {

const QColor kFailed(255, 216, 176);

} // namespace

void tst_passmark::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
    if (!screenkit::IsFormRegistered("frmRankCardPrinting"))
        reports::RegisterReportForms();
}

void tst_passmark::cleanup()
{
    common::gblnFractionMarks = false;
    common::gblnRoundedMarks = false;
    finishFolder();
}

int tst_passmark::headed(const QString &grid, const QString &heading) const
{
    auto *table = m_ui.child<QTableWidget>(grid);
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->horizontalHeaderItem(c);
        if (item && item->text().trimmed() == heading && !table->isColumnHidden(c))
            return c;
    }
    return -1;
}

int tst_passmark::rowOf(const QString &grid, const QString &name) const
{
    const QStringList names = column(grid, 0);
    return int(names.indexOf(name));
}

void tst_passmark::markAgainstThePassMark_data()
{
    QTest::addColumn<double>("fullMark");
    QTest::addColumn<QString>("flags"); // F fractions, R rounding
    QTest::addColumn<double>("mark");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("fails");

    // The pass mark is 35. With fractions and no rounding the mark shows
    // its hundredths and its percentage is made whole; otherwise the mark
    // shows whole, and that mark is the one taken as a percentage.
    // clang-format off
    QTest::newRow("30, fractions: 10.50 is 35 %")      << 30.0 << "F" << 10.5 << "10.50" << false;
    QTest::newRow("30, fractions: 10.40 is 34.67 %")   << 30.0 << "F" << 10.4 << "10.40" << false;
    QTest::newRow("30, fractions: 10.35 is 34.5 %")    << 30.0 << "F" << 10.35 << "10.35" << true;
    QTest::newRow("30, rounded: 10.50 shows 10")       << 30.0 << "FR" << 10.5 << "10" << true;
    QTest::newRow("30, rounded: 10.60 shows 11")       << 30.0 << "FR" << 10.6 << "11" << false;
    QTest::newRow("30, whole: 10 is 33.33 %")          << 30.0 << "" << 10.0 << "10" << true;
    QTest::newRow("30, whole: 11 is 36.67 %")          << 30.0 << "" << 11.0 << "11" << false;
    QTest::newRow("30, whole and rounding: 11")        << 30.0 << "R" << 11.0 << "11" << false;
    QTest::newRow("50, fractions: 17.50 is 35 %")      << 50.0 << "F" << 17.5 << "17.50" << false;
    QTest::newRow("50, fractions: 17.26 is 34.52 %")   << 50.0 << "F" << 17.26 << "17.26" << false;
    QTest::newRow("50, fractions: 17.25 is 34.5 %")    << 50.0 << "F" << 17.25 << "17.25" << true;
    QTest::newRow("50, rounded: 17.50 shows 18")       << 50.0 << "FR" << 17.5 << "18" << false;
    QTest::newRow("50, whole: 17 is 34 %")             << 50.0 << "" << 17.0 << "17" << true;
    QTest::newRow("100, fractions: 34.50")             << 100.0 << "F" << 34.5 << "34.50" << true;
    QTest::newRow("100, fractions: 34.60")             << 100.0 << "F" << 34.6 << "34.60" << false;
    QTest::newRow("100, fractions: 35.00")             << 100.0 << "F" << 35.0 << "35.00" << false;
    QTest::newRow("100, rounded: 34.50 shows 34")      << 100.0 << "FR" << 34.5 << "34" << true;
    QTest::newRow("100, rounded: 34.60 shows 35")      << 100.0 << "FR" << 34.6 << "35" << false;
    QTest::newRow("100, whole: 34")                    << 100.0 << "" << 34.0 << "34" << true;
    QTest::newRow("100, whole: 35")                    << 100.0 << "" << 35.0 << "35" << false;
    // clang-format on
}

void tst_passmark::markAgainstThePassMark()
{
    QFETCH(double, fullMark);
    QFETCH(QString, flags);
    QFETCH(double, mark);
    QFETCH(QString, shown);
    QFETCH(bool, fails);
    common::gblnFractionMarks = flags.contains('F');
    common::gblnRoundedMarks = flags.contains('R');

    // Anu's Maths is the mark under test; Bala, with full marks, ranks
    // first, so Anu ranks second unless the mark fails.
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "English"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 0, fullMark, fullMark, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 0, 100, 100, "Yes", 2), QString());
    QCOMPARE(addBands(1, 1, { "A:80:80", "B:60:60", "C:35:35", "E:0:0" }), QString());
    QCOMPARE(addNamedStudent(1, "Anu", 1, 1), QString());
    QCOMPARE(addMark(1, 1, 1, 1, mark), QString());
    QCOMPARE(addMark(1, 1, 1, 2, 80), QString());
    QCOMPARE(addNamedStudent(2, "Bala", 1, 1), QString());
    QCOMPARE(addMark(2, 1, 1, 1, fullMark), QString());
    QCOMPARE(addMark(2, 1, 1, 2, 100), QString());
    const QString rank = fails ? QString() : QString("2");

    // The rank list: the mark as shown, coloured failed or not, and the rank.
    QVERIFY(open("frmRankCalculation"));
    proceed("Terminal", "X", { "A" });
    QVERIFY(texts().isEmpty());
    const int anu = rowOf("msgDisplayDetails", "Anu");
    const int maths = headed("msgDisplayDetails", "MAT");
    const int ranked = headed("msgDisplayDetails", "Rank");
    QVERIFY(anu > 0 && maths > 0 && ranked > 0);
    const QTableWidgetItem *cell = m_ui.child<QTableWidget>("msgDisplayDetails")->item(anu, maths);
    QCOMPARE(cell->text(), shown);
    QCOMPARE(
        cell->background().style() != Qt::NoBrush && cell->background().color() == kFailed, fails);
    QCOMPARE(this->cell("msgDisplayDetails", anu, ranked), rank);

    // As stored for the rank cards.
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(m_folder->scalar("SELECT Rank FROM TempRankTotal WHERE StudentCode = 1").toLongLong(),
        fails ? 999999999LL : 2LL);

    // Anu's rank card.
    clearMessages();
    QVERIFY(open("frmRankCardPrinting"));
    tickItem("Lstexamnames", "Terminal");
    chooseFromList("cboClass", "X");
    chooseFromList("cboDivision", "A");
    tickItem("LstStudents", "Anu");
    clickButton("cmdView");
    QVERIFY(texts().isEmpty());
    const int card = rowOf("msgDetails", "Terminal");
    QVERIFY(card > 0);
    QCOMPARE(this->cell("msgDetails", card, headed("msgDetails", "MAT")), shown);
    QCOMPARE(this->cell("msgDetails", card, headed("msgDetails", "Rank")), rank);
}

QTEST_MAIN(tst_passmark)
#include "tst_passmark.moc"
