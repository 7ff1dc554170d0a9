// The rank list: the computation on its own over a table of cases, then the
// rank list screen with its division checks, result, orders, summary, save
// and export.

#include "RankScreenFixture.h"

#include "common/ExactDecimal.h"
#include "platform/WorkbookWriter.h"
#include "ranklist/RankForms.h"
#include "ranklist/RankRules.h"
#include "ranklist/frmRankCalculation.h"
#include "support/RoundTrips.h"

#include "SqliteStatements.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace ranklist;

namespace {

// Subjects as "code:short:rank:maximum".
QList<SubjectRow> subjectRows(const QStringList &entries)
{
    // Splits each entry on ':' and fills a SubjectRow in field order: code as int, short name, the
    // rank flag as text, maximum as double. For example, "3:ART:No:50" gives { 3, "ART", "No",
    // 50.0 }.
    QList<SubjectRow> rows;
    for (const QString &entry : entries) {
        const QStringList p = entry.split(QLatin1Char(':'));
        rows.append({ p[0].toInt(), p[1], p[2], p[3].toDouble() });
    }
    return rows;
}

// Bands as "division:totalAverage:subjectAverage:grade".
QList<GradeBand> bands(const QStringList &entries)
{
    // Every band is given a fixed 1 as its first field; only the division, the two thresholds and
    // the grade come from the entry. For example, "1:35:35:C" gives { 1, 1, 35.0, 35.0, "C" }.
    QList<GradeBand> out;
    for (const QString &entry : entries) {
        const QStringList p = entry.split(QLatin1Char(':'));
        out.append({ 1, p[0].toInt(), p[1].toDouble(), p[2].toDouble(), p[3] });
    }
    return out;
}

// A cell as the tests write it: the text, then "!" for the failed state or
// "~" for not taken for rank; "-" for an empty cell.
QString cellCode(const MarkCell &cell)
{
    // An empty cell reads "-". The else-if adds at most one suffix, so a failed 20 reads "20!", an
    // absent mark in a subject not taken for rank reads "A~", and neither state leaves the text
    // bare.
    QString code = cell.text.isEmpty() ? QStringLiteral("-") : cell.text;
    if (cell.state == CellState::Failed)
        code += QLatin1Char('!');
    else if (cell.state == CellState::NotForRank)
        code += QLatin1Char('~');
    return code;
}

// Four bands of division 1 in rising order, with each total and subject threshold equal. The rows
// below expect a mark under 35 percent of its own maximum to fail against them, so C's 35 acts as
// the pass mark.
const QStringList kBands { "1:0:0:E", "1:35:35:C", "1:60:60:B", "1:80:80:A" };

} // namespace

// Qt Test runs each private slot as a test function, calling init before and cleanup after each
// one. A slot named X_data supplies the table of rows that X runs once per row. The fixture
// supplies the database helpers, m_ui and the message checks used throughout.
class tst_ranklist : public QObject, private RankScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The computation
    void calculate_data();
    void calculate();
    void sharedSubjectGetsOneColumn();
    void failsMark_data();
    void failsMark();
    void averagesAreExact_data();
    void averagesAreExact();
    void resultRowsCarryFailAndUnranked();
    void gradeSummaryCounts();

    // The screen
    void opensReadyForASelection();
    void divisionMarkers();
    void relievedStudentsInTheMarkCheck_data();
    void relievedStudentsInTheMarkCheck();
    void markerForNotRankSubjectOnlyWithAllSubjects();
    void tickedDivisionsMustAgree_data();
    void tickedDivisionsMustAgree();
    void referenceDivisionStaysUntilAllUnticked();
    void selectAllTicksUsableDivisions();
    void selectAllAndAllSubjectsRecheck();
    void gradesAgreeByTheProgramsFold_data();
    void gradesAgreeByTheProgramsFold();
    void tickCostsTheSameWhateverTheDivisions();
    void proceedCostsTheSameWhateverTheDivisions();
    void proceedNeedsASelection_data();
    void proceedNeedsASelection();
    void proceedComputesStoresAndShows();
    void proceedTellsAReadCutShort_data();
    void proceedTellsAReadCutShort();
    void divisionListReadCutShortOffersNone();
    void namesThatNeedQuoting();
    void ordersOfTheList();
    void alphabeticOrderIsTheListsNameOrder();
    void gradeOrderListsEachStudentOnce_data();
    void gradeOrderListsEachStudentOnce();
    void allSubjectsShownWithTheirTotal();
    void averageRowHalvesGoUp();
    void averageRowOfManyMarks();
    void gradeSummaryPanel();
    void saveReplacesTheStoredList();
    void failedSaveKeepsTheStoredList();
    void listBelongsToThisCopy();
    void exportWritesTheShownList();
    void cancelAndExit();

private:
    // Class VII (code 1) with divisions A, B and C; A and B alike, C empty.
    void setUpClass();
    // Each helper below returns the database's error text, so an empty QString means success;
    // callers wrap them in QCOMPARE(..., QString()).
    QString addStudent(int code, const QString &name, const QString &admissionNo, int division);
    QString addBands(int division, const QList<QVariantList> &bands);
    frmRankCalculation *openScreen();
    void choose(const QString &exam, const QString &className);
    // Finds a list item by the name after its two-character marker; see the body.
    QListWidgetItem *division(const QString &name) const;
    void tick(const QString &name, bool ticked = true);
    QStringList itemTexts() const;
    // Cell text of the result grid at (row, col). Row 0 is the hidden code row, so students start
    // at row 1.
    QString shown(int row, int col) const { return cell("msgDisplayDetails", row, col); }
    QStringList shownNames() const;
    void proceed(const QStringList &divisions);
};

// Feeds calculate(): each row gives subject entries in subjectRows' format, student entries, band
// entries in bands' format, option letters and the expected rows in cellCode's notation.
void tst_ranklist::calculate_data()
{
    // Students as "division|mark,mark,..." with "A" for absent and "-" for
    // no mark row; each result row as
    // "cells|Total|RankTotal|Average|Rank|Grade|MinMarks".
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QStringList>("bandRows");
    QTest::addColumn<QString>("flags"); // F fractions, R rounded, S skipping
    QTest::addColumn<QStringList>("expected");

    // Two subjects, each out of 100 and taken for rank, so the rank maximum is 200.
    const QStringList two { "1:MAT:Yes:100", "2:ENG:Yes:100" };
    // Adds ART out of 50, not taken for rank. It counts in Total but not in RankTotal or the 200
    // the average is taken over.
    const QStringList withArt { "1:MAT:Yes:100", "2:ENG:Yes:100", "3:ART:No:50" };

    // clang-format off
    QTest::newRow("ties share a rank, next follows")
        << two << QStringList{"1|90,90", "1|80,100", "1|70,70"} << kBands << ""
        << QStringList{"90 90|180|180|90.00|1|A|90", "80 100|180|180|90.00|1|A|80", "70 70|140|140|70.00|2|B|70"};
    // The same marks as the row above with skipping on: the two students tied at 180 take ranks 1
    // and 1, so the 140 row gets 3 instead of 2.
    QTest::newRow("ties with skipping")
        << two << QStringList{"1|90,90", "1|80,100", "1|70,70"} << kBands << "S"
        << QStringList{"90 90|180|180|90.00|1|A|90", "80 100|180|180|90.00|1|A|80", "70 70|140|140|70.00|3|B|70"};
    // Three students tie at 100 and share rank 1, so with skipping the 80 row is the fourth rank.
    // MinMarks is each student's lowest mark: 40 for both 60/40 and 40/60.
    QTest::newRow("three ties with skipping")
        << two << QStringList{"1|50,50", "1|60,40", "1|40,60", "1|40,40"} << kBands << "S"
        << QStringList{"50 50|100|100|50.00|1|C|50", "60 40|100|100|50.00|1|C|40", "40 60|100|100|50.00|1|C|40", "40 40|80|80|40.00|4|C|40"};
    // The failing rows (a 20) get no rank and consume none. The ranked totals 180, 120 and 100
    // therefore take ranks 1, 2 and 3 even with skipping on, although two other students stand
    // between them in the list.
    QTest::newRow("failing students share totals but take no rank, with skipping")
        << two << QStringList{"1|90,90", "1|20,100", "1|60,60", "1|20,90", "1|50,50"} << kBands << "S"
        << QStringList{"90 90|180|180|90.00|1|A|90", "20! 100|120|120|60.00||E|20", "60 60|120|120|60.00|2|B|60", "20! 90|110|110|55.00||E|20", "50 50|100|100|50.00|3|C|50"};
    // An absent mark reads "A!" and counts as 0, so the average is 90/200 = 45.00, grade C, with
    // no rank. MinMarks stays 90 because the absent subject is not taken as the lowest mark. The
    // two ranked students keep ranks 1 and 2.
    QTest::newRow("absent for rank: no rank, others not shifted")
        << two << QStringList{"1|A,90", "1|50,50", "1|40,40"} << kBands << ""
        << QStringList{"A! 90|90|90|45.00||C|90", "50 50|100|100|50.00|1|C|50", "40 40|80|80|40.00|2|C|40"};
    // In ART, not taken for rank, absence and a failing 10 both get "~" and cost no rank. The
    // second student's Total 150 includes ART, while RankTotal stays 140 and the average is
    // 140/200 = 70.00.
    QTest::newRow("absent or failing only where not taken for rank")
        << withArt << QStringList{"1|70,70,A", "1|70,70,10"} << kBands << ""
        << QStringList{"70 70 A~|140|140|70.00|1|B|70", "70 70 10~|150|140|70.00|1|B|70"};
    // The average is 120/200 = 60.00, which would reach B, but the failing 20 takes the rank away
    // and, as the lowest mark, holds the grade at E.
    QTest::newRow("failing mark stops the rank, keeps the grade")
        << two << QStringList{"1|20,100"} << kBands << ""
        << QStringList{"20! 100|120|120|60.00||E|20"};
    // 35 out of 100 is not below the pass mark, so the student is ranked and graded C.
    QTest::newRow("pass mark itself passes")
        << two << QStringList{"1|35,35"} << kBands << ""
        << QStringList{"35 35|70|70|35.00|1|C|35"};
    // Made whole with halves to even, 34.50 becomes 34 and fails, while 34.60 becomes 35 and
    // passes. The averages are 84.50/200 = 42.25 and 84.60/200 = 42.30, both in E.
    QTest::newRow("fraction compared as whole number, halves to even")
        << two << QStringList{"1|34.5,50", "1|34.6,50"} << kBands << "F"
        << QStringList{"34.50! 50.00|84.50|84.50|42.25||E|34.5", "34.60 50.00|84.60|84.60|42.30|1|E|34.6"};
    // A subject with no mark row reads "-", yet its 100 stays in the maximum: the average is
    // 90/200 = 45.00, grade C, and the student is still ranked.
    QTest::newRow("missing mark row still ranked, maximum still counts")
        << two << QStringList{"1|90,-"} << kBands << ""
        << QStringList{"90 -|90|90|45.00|1|C|90"};
    // With no positive mark, Total, RankTotal, Average and Rank are all left empty and the grade
    // falls to the lowest band. A present 0 and an absence are both marked failed.
    QTest::newRow("nothing positive: empty totals, lowest band")
        << two << QStringList{"1|0,-", "1|A,A"} << kBands << ""
        << QStringList{"0! -|||||E|0", "A! A!|||||E|0"};
    // The only positive mark is in ART, not taken for rank. Total is 40 while RankTotal and
    // Average are 0, so there is no rank and the grade is E.
    QTest::newRow("positive only where not taken for rank")
        << withArt << QStringList{"1|-,-,40"} << kBands << ""
        << QStringList{"- - 40~|40|0|0.00||E|0"};
    // With fractions on, 45.255 is shown as 45.26. The shown marks add up to 85.76, and 85.76/200
    // gives the 42.88 average.
    QTest::newRow("fractions on, rounding off")
        << two << QStringList{"1|45.255,40.5"} << kBands << "F"
        << QStringList{"45.26 40.50|85.76|85.76|42.88|1|C|40.5"};
    // Rounding on makes each mark whole, halves to even: 45.5 becomes 46 and 40.5 becomes 40. The
    // total is 86 and the average 43, shown without decimals.
    QTest::newRow("fractions on, rounding on")
        << two << QStringList{"1|45.5,40.5"} << kBands << "FR"
        << QStringList{"46 40|86|86|43|1|C|40"};
    // 45.5 and 46.5 both become 46 under halves-to-even, so the two students tie at 86 and share
    // rank 1.
    QTest::newRow("ties found after rounding")
        << two << QStringList{"1|45.5,40", "1|46.5,40"} << kBands << "FR"
        << QStringList{"46 40|86|86|43|1|C|40", "46 40|86|86|43|1|C|40"};
    // With only the band P at 0, the 10 passes although kBands would fail it, while the 0 is
    // marked failed and takes the rank away. The average is 10/200 = 5.00.
    QTest::newRow("single band: only its own average fails")
        << two << QStringList{"1|10,0"} << QStringList{"1:0:0:P"} << ""
        << QStringList{"10 0!|10|10|5.00||P|0"};
    // The student is in division 2 and all bands are of division 1, so the student keeps rank 1
    // and gets an empty grade.
    QTest::newRow("no band of the division: no grade")
        << two << QStringList{"2|90,90"} << kBands << ""
        << QStringList{"90 90|180|180|90.00|1||90"};
    // The same marks grade A under division 1's bands and Y under division 2's, where 90 clears
    // Y's threshold of 50.
    QTest::newRow("bands of each division apply to its own students")
        << two << QStringList{"1|90,90", "2|90,90"} << (kBands + QStringList{"2:0:0:Z", "2:50:50:Y"}) << ""
        << QStringList{"90 90|180|180|90.00|1|A|90", "90 90|180|180|90.00|1|Y|90"};
    // An average of 162/200 = 81.00 clears A's 80, but the lowest mark 62 is under A's subject
    // threshold of 80 and only clears B's 60, so the grade is B.
    QTest::newRow("lowest mark keeps a high average from the top grade")
        << two << QStringList{"1|100,62"} << kBands << ""
        << QStringList{"100 62|162|162|81.00|1|B|62"};
    // Pass mark and grade thresholds are percentages: a mark counts as a
    // percentage of its own subject's maximum.
    QTest::newRow("a subject out of 50 for the grade's lowest mark")
        << QStringList{"1:ENG:Yes:100", "2:MAT:Yes:100", "3:SCI:Yes:100", "4:ART:Yes:50"}
        << QStringList{"1|80,90,70,40"}
        << QStringList{"1:0:0:F", "1:35:35:C", "1:60:45:B", "1:75:60:A"} << ""
        << QStringList{"80 90 70 40|280|280|80.00|1|A|70"};
    // 30 of 50 is 60 percent and passes; 17 of 50 is 34 percent and fails. MinMarks is the lowest
    // percentage: 50 in the first row (MAT's 50 beats ART's 60) and 34 in the second. The average
    // 80/150 gives 53.33.
    QTest::newRow("30 out of 50 passes a pass mark of 35")
        << QStringList{"1:MAT:Yes:100", "4:ART:Yes:50"} << QStringList{"1|50,30", "1|50,17"} << kBands << ""
        << QStringList{"50 30|80|80|53.33|1|C|50", "50 17!|67|67|44.67||E|34"};
    // With no subject taken for rank the rank maximum is zero: RankTotal and Average are 0, so no
    // rank is given, while Total still holds the 40.
    QTest::newRow("no subject taken for rank")
        << QStringList{"3:ART:No:50"} << QStringList{"1|40"} << kBands << ""
        << QStringList{"40~|40|0|0.00||E|0"};
    // clang-format on
}

// Builds the students in row order with codes 1, 2, … and stores their marks in a hash keyed
// "studentCode/subjectCode". The lookup handed to CalculateRank reads from that hash.
void tst_ranklist::calculate()
{
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, students);
    QFETCH(QStringList, bandRows);
    QFETCH(QString, flags);
    QFETCH(QStringList, expected);

    const QList<SubjectRow> rows = subjectRows(subjects);
    QList<Student> list;
    QHash<QString, Mark> marks;
    for (int i = 0; i < students.size(); ++i) {
        const QStringList p = students[i].split(QLatin1Char('|'));
        Student s;
        s.studentCode = i + 1;
        s.studentName = QStringLiteral("Student %1").arg(i + 1);
        s.divisionCode = p[0].toInt();
        list.append(s);
        const QStringList values = p[1].split(QLatin1Char(','));
        for (int k = 0; k < values.size(); ++k) {
            // "-" leaves no entry at all, so the lookup returns nullopt for that subject, the case
            // of a student with no mark row.
            if (values[k] == QLatin1String("-"))
                continue;
            // "A" is stored as a mark of 0 with its second field false; every other value is
            // stored as its number with the field true.
            const bool absent = values[k] == QLatin1String("A");
            // The k-th value of a student goes to the k-th subject row's code, so values must
            // follow the order of the subject entries.
            marks.insert(QStringLiteral("%1/%2").arg(s.studentCode).arg(rows[k].subjectCode),
                { absent ? 0.0 : values[k].toDouble(), !absent });
        }
    }
    // Each option is on only when its letter appears in flags; an empty string leaves all three
    // off.
    RankOptions options;
    options.fractionMarks = flags.contains(QLatin1Char('F'));
    options.roundedMarks = flags.contains(QLatin1Char('R'));
    options.rankSkipping = flags.contains(QLatin1Char('S'));
    // Captures the hash by reference, so the lookup stays valid only while this function runs,
    // which covers the CalculateRank call.
    const MarkLookup lookup = [&](const Student &s, int subject) -> std::optional<Mark> {
        const QString key = QStringLiteral("%1/%2").arg(s.studentCode).arg(subject);
        return marks.contains(key) ? std::optional<Mark>(marks.value(key)) : std::nullopt;
    };

    const RankList result = CalculateRank(list, rows, lookup, bands(bandRows), options);
    QStringList got;
    for (const RankRow &row : result.rows) {
        QStringList cells;
        for (const MarkCell &cell : row.marks)
            cells << cellCode(cell);
        // Rebuilds each result row in the same '|' format the expected strings use: the cells
        // joined by blanks, then Total, RankTotal, Average, Rank, Grade and MinMarks.
        got << QStringList { cells.join(QLatin1Char(' ')), row.total, row.rankTotal, row.average,
            row.rank, row.grade, row.minMarks }
                   .join(QLatin1Char('|'));
    }
    QCOMPARE(got, expected);
}

// SubjectColumns gives one column per subject code, and the rank maximum is written through the
// pointer.
void tst_ranklist::sharedSubjectGetsOneColumn()
{
    // Two divisions allot MAT; the first row in SlNo order places it.
    double maximum = -1;
    // MAT's second row is dropped, so its 80 is not counted. The maximum is MAT's 100 plus ENG's
    // 50 = 150, with ART ("No") and PT ("Opt") left out.
    const QList<SubjectColumn> columns = SubjectColumns(
        subjectRows(
            { "1:MAT:Yes:100", "1:MAT:Yes:80", "2:ENG:Yes:50", "3:ART:No:40", "4:PT:Opt:30" }),
        &maximum);
    QCOMPARE(columns.size(), 4);
    QCOMPARE(columns[0].shortName, QString("MAT"));
    // Column 2 is ART, the only subject whose flag is "No".
    QVERIFY(columns[2].notForRank);
    QVERIFY(!columns[3].notForRank); // neither Yes nor No: not coloured, not in the maximum
    QCOMPARE(maximum, 150.0);
}

void tst_ranklist::failsMark_data()
{
    QTest::addColumn<QStringList>("bandRows");
    QTest::addColumn<double>("mark");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("fails");
    // clang-format off
    QTest::newRow("below pass")        << kBands << 34.0 << 100.0 << true;
    QTest::newRow("at pass")           << kBands << 35.0 << 100.0 << false;
    QTest::newRow("zero, lowest at 0") << kBands << 0.0 << 100.0 << true;
    // With the lowest band starting at 10, a mark of 10 still fails.
    QTest::newRow("lowest not at 0")   << QStringList{"1:10:0:E", "1:35:35:C"} << 10.0 << 100.0 << true;
    QTest::newRow("single band")       << QStringList{"1:0:0:E"} << 20.0 << 100.0 << false;
    // With no bands at all, a mark of 0 still fails.
    QTest::newRow("no bands, zero")    << QStringList{} << 0.0 << 100.0 << true;
    QTest::newRow("30 of 50 is 60 %")  << kBands << 30.0 << 50.0 << false;
    QTest::newRow("17 of 50 is 34 %")  << kBands << 17.0 << 50.0 << true;
    QTest::newRow("35 of 200 is 17.5 %") << kBands << 35.0 << 200.0 << true;
    QTest::newRow("10 of 50 is the lowest band's 20 %") << QStringList{"1:20:0:E", "1:35:35:C"} << 10.0 << 50.0 << true;
    QTest::newRow("7 of 20 is 35 %, a pass mark of 35.00") << QStringList{"1:0:0:E", "1:35.00:35:C"} << 7.0 << 20.0 << false;
    // With a maximum of 0 the mark is taken as its own percentage: 34 is under 35 and fails.
    QTest::newRow("no maximum: the mark itself") << kBands << 34.0 << 0.0 << true;
    // The percentage is made whole, halves to even, not the mark: out of
    // 100 that is the mark itself.
    QTest::newRow("34.50 of 100 is 34 %")   << kBands << 34.5 << 100.0 << true;
    QTest::newRow("34.60 of 100 is 35 %")   << kBands << 34.6 << 100.0 << false;
    QTest::newRow("10.50 of 30 is 35 %")    << kBands << 10.5 << 30.0 << false;
    // 10.35/30 is 34.5 percent, which halves to even as 34 and fails; 10.40/30 in the next row is
    // 34.67, which becomes 35 and passes.
    QTest::newRow("10.35 of 30 is 34.5 %")  << kBands << 10.35 << 30.0 << true;
    QTest::newRow("10.40 of 30 is 34.67 %") << kBands << 10.4 << 30.0 << false;
    QTest::newRow("17.50 of 50 is 35 %")    << kBands << 17.5 << 50.0 << false;
    QTest::newRow("17.25 of 50 is 34.5 %")  << kBands << 17.25 << 50.0 << true;
    // With no maximum the mark itself is made whole: 34.5 becomes 34 under halves-to-even and
    // fails.
    QTest::newRow("no maximum: 34.50 made 34") << kBands << 34.5 << 0.0 << true;
    // clang-format on
}

void tst_ranklist::failsMark()
{
    QFETCH(QStringList, bandRows);
    QFETCH(double, mark);
    QFETCH(double, maximum);
    QFETCH(bool, fails);
    // The mark goes in converted by common::ToHundredths, together with the subject's maximum and
    // the bands.
    QCOMPARE(FailsMark(common::ToHundredths(mark), maximum, bands(bandRows)), fails);
}

// The average is the rank total as a percentage of the rank maximum, worked
// out in hundredths: an exact half goes the way of the format's half rule
// whichever side of it the binary quotient would land.
void tst_ranklist::averagesAreExact_data()
{
    // Each entry becomes a subject out of 100, so n marks give a rank maximum of n × 100.
    QTest::addColumn<QStringList>("marks"); // one subject out of 100 each
    QTest::addColumn<QString>("flags"); // F fractions, R rounded
    QTest::addColumn<QString>("average");
    // clang-format off
    QTest::newRow("0.00 format, 435/800 is 54.375")
        << QStringList{"60", "60", "60", "60", "60", "50", "45", "40"} << "" << "54.38";
    // In the 0.00 format a half goes up: 50.125 shows as 50.13, where halves-to-even would give
    // 50.12.
    QTest::newRow("0.00 format, 401/800 is 50.125")
        << QStringList{"60", "60", "60", "60", "60", "50", "45", "6"} << "" << "50.13";
    QTest::newRow("Round to whole, 230/400 is 57.5")
        << QStringList{"60", "60", "60", "50"} << "FR" << "58";
    // Rounding to whole goes halves to even: 57.5 becomes 58 in the row above, but 54.5 becomes 54
    // here.
    QTest::newRow("Round to whole, 218/400 is 54.5")
        << QStringList{"60", "60", "50", "48"} << "FR" << "54";
    // Rounding to two places also goes halves to even: 59.125 becomes 59.12, while 54.375 and
    // 50.375 go up to 54.38 and 50.38.
    QTest::newRow("Round to 2 places, 236.5/400 is 59.125")
        << QStringList{"60", "60", "60", "56.5"} << "F" << "59.12";
    QTest::newRow("Round to 2 places, 217.5/400 is 54.375")
        << QStringList{"60", "60", "50", "47.5"} << "F" << "54.38";
    QTest::newRow("Round to 2 places, 201.5/400 is 50.375")
        << QStringList{"60", "60", "50", "31.5"} << "F" << "50.38";
    // 250/300 gives 83.333…, cut to 83.33.
    QTest::newRow("0.00 format, a repeating quotient")
        << QStringList{"100", "100", "50"} << "" << "83.33";
    // clang-format on
}

// Builds one present student with one subject per mark, coded 1 to n. The lookup returns mark
// subject-1 for any student, so every subject has a present mark.
void tst_ranklist::averagesAreExact()
{
    QFETCH(QStringList, marks);
    QFETCH(QString, flags);
    QFETCH(QString, average);
    QStringList subjects;
    for (int k = 1; k <= marks.size(); ++k)
        subjects << QStringLiteral("%1:S%1:Yes:100").arg(k);
    Student student;
    student.studentCode = 1;
    student.studentName = QStringLiteral("Asha");
    student.divisionCode = 1;
    const MarkLookup lookup = [&](const Student &, int subject) -> std::optional<Mark> {
        return Mark { marks.at(subject - 1).toDouble(), true };
    };
    RankOptions options;
    options.fractionMarks = flags.contains(QLatin1Char('F'));
    options.roundedMarks = flags.contains(QLatin1Char('R'));
    const RankList list
        = CalculateRank({ student }, subjectRows(subjects), lookup, bands(kBands), options);
    QCOMPARE(list.rows.at(0).average, average);
}

// Runs three students through CalculateRank with default options, then checks what ToResultRow
// makes of each row and how ShowStoredMark reads a stored mark back.
void tst_ranklist::resultRowsCarryFailAndUnranked()
{
    const QList<SubjectRow> rows = subjectRows({ "1:MAT:Yes:100", "2:ENG:Yes:100", "3:ART:No:50" });
    QList<Student> students { { 7, "  Asha ", "VII", "A", 1, "AD7" },
        { 8, "Bala", "VII", "A", 1, "" }, { 9, "Chitra", "VII", "A", 1, "AD9" } };
    // Student 7 is absent in MAT and has 60 elsewhere; student 8 has 20 in MAT and 70 elsewhere;
    // student 9 has a present 0 in MAT, no ENG row and is absent in ART.
    const MarkLookup lookup = [](const Student &s, int subject) -> std::optional<Mark> {
        if (s.studentCode == 7)
            return subject == 1 ? Mark { 0, false } : Mark { 60, true };
        if (s.studentCode == 8)
            return subject == 1 ? Mark { 20, true } : Mark { 70, true };
        if (subject == 2)
            return std::nullopt;
        return subject == 3 ? Mark { 0, false } : Mark { 0, true };
    };
    const RankList list = CalculateRank(students, rows, lookup, bands(kBands), {});

    const ResultRow absent = ToResultRow(list.rows[0]);
    // The name is stored trimmed: "  Asha " becomes "Asha".
    QCOMPARE(absent.studentName, QString("Asha"));
    // The absent rank subject is stored as "FailA". ART, not taken for rank, adds 60 to Total
    // (120) but not to RankTotal (60).
    QCOMPARE(absent.subjectValues, (QStringList { "FailA", "60", "60" }));
    QCOMPARE(absent.rank, kUnranked);
    // A student without a grade is stored with a single blank as the grade.
    QCOMPARE(absent.grade, QString(" "));
    QCOMPARE(absent.total, 120.0);
    QCOMPARE(absent.rankTotal, 60.0);

    const ResultRow failing = ToResultRow(list.rows[1]);
    QCOMPARE(failing.subjectValues, (QStringList { "Fail20", "70", "70" }));
    QCOMPARE(failing.rank, kUnranked);
    QCOMPARE(failing.grade, QString("E")); // average 45, but lowest 20

    const ResultRow nothing = ToResultRow(list.rows[2]);
    // The present 0 in MAT becomes "Fail0", the missing ENG row an empty string, and the absence
    // in ART plain "A", with no Fail prefix, because ART is not taken for rank.
    QCOMPARE(nothing.subjectValues, (QStringList { "Fail0", "", "A" }));
    QCOMPARE(nothing.total, 0.0);
    QCOMPARE(nothing.average, 0.0);
    QCOMPARE(nothing.rankTotal, 0.0);
    QCOMPARE(nothing.rank, kUnranked);

    // ShowStoredMark strips the Fail prefix and reports it as failed, with "A" also flagged
    // absent. A plain mark such as "45.50" is not failed.
    const ShownMark shown = ShowStoredMark("FailA");
    QVERIFY(shown.failed && shown.absent);
    QCOMPARE(shown.text, QString("A"));
    QCOMPARE(ShowStoredMark("Fail23").text, QString("23"));
    QVERIFY(!ShowStoredMark("45.50").failed);
}

// Each ShownRow is a name, an admission number and a grade.
void tst_ranklist::gradeSummaryCounts()
{
    // The "Average" row and empty rows count nowhere; a graded row without an
    // admission number counts only in the strength.
    const QList<ShownRow> rows { { "Asha", "A1", "A" }, { "Bala", "A2", "B" },
        { "Chitra", "A3", "" }, { "Devi", "", "A" }, { "Ezhil", "A5", "A" }, { "Average", "", "" },
        { "", "", "" } };
    // Strength counts the five named students. Of the A grades only Asha and Ezhil count, since
    // Devi has no admission number, so the counts are 2, 1 and 0 and their total is 3. Chitra,
    // with an admission number but no grade, is the one absentee.
    const GradeSummary summary = SummariseGrades(rows, { "A", "B", "C" });
    QCOMPARE(summary.strength, 5);
    QCOMPARE(summary.gradeCounts, (QList<int> { 2, 1, 0 }));
    QCOMPARE(summary.total, 3);
    QCOMPARE(summary.absentees, 1);
}

// ---- The screen ---------------------------------------------------------------------

namespace {

// Takes the workbook of an export and leaves an empty file in its place.
class RecordingWriter final : public platform::WorkbookWriter
{
public:
    // Keeps a copy of the workbook, then creates or empties the file at path. It returns whether
    // that open succeeded and never sets the error text.
    bool write(const platform::Workbook &workbook, const QString &path, QString *) override
    {
        workbooks << workbook;
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    QList<platform::Workbook> workbooks;
};

// The background colours the grid uses for a failed mark and for a mark in a subject not taken for
// rank.
const QColor kFailed(255, 216, 176);
const QColor kNotForRank(255, 255, 176);

} // namespace

// Each test gets a fresh program folder. The rank forms are registered only once, since the
// registration outlasts a single test.
void tst_ranklist::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        RegisterRankForms();
}

void tst_ranklist::cleanup()
{
    finishFolder();
}

// Puts the student in class 1 and the given division, then sets name and admission number. The
// UPDATE runs only if the insert succeeded, and the first error is returned.
QString tst_ranklist::addStudent(
    int code, const QString &name, const QString &admissionNo, int division)
{
    QString error = addStudentIn(code, 1, division);
    if (error.isEmpty())
        error = exec("UPDATE StudentMaster SET StudentName = :n, OptionalAdmissionNo = :o "
                     "WHERE StudentCode = :s",
            vals({ { "n", name }, { "o", admissionNo }, { "s", code } }));
    return error;
}

// Inserts one RankMaster row per band, with the first three values fixed at 1, and stops at the
// first error.
QString tst_ranklist::addBands(int division, const QList<QVariantList> &bands)
{
    QString error;
    for (int i = 0; error.isEmpty() && i < bands.size(); ++i)
        error = exec("INSERT INTO RankMaster VALUES (1, 1, 1, :d, :t, :s, :g, :st, NULL)",
            vals({ { "d", division }, { "t", bands[i][0] }, { "s", bands[i][1] },
                { "g", bands[i][2] }, { "st", bands[i][3] } }));
    return error;
}

// Each band is { total threshold, subject threshold, grade, Status }, matching addBands' :t, :s,
// :g and :st. Status runs from 1 for the top band A down to 4 for E.
const QList<QVariantList> kStandardBands { { 80, 80, "A", 1 }, { 60, 60, "B", 2 },
    { 35, 35, "C", 3 }, { 0, 0, "E", 4 } };

// Class VII gets divisions A, B and C. Only A and B get allotments and bands: MAT and ENG out of
// 100 taken for rank, ART out of 50 not taken. Asha's rank total is therefore 90 + 80 = 170 and
// her total with ART 210.
void tst_ranklist::setUpClass()
{
    QCOMPARE(addClass(1, "VII", 3, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "English"), QString());
    QCOMPARE(addSubject(3, "Art"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    for (int d : { 1, 2 }) {
        QCOMPARE(addAllotmentRow(1, d, 1, 0, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(1, d, 2, 0, 100, 100, "Yes", 2), QString());
        QCOMPARE(addAllotmentRow(1, d, 3, 0, 50, 50, "No", 3), QString());
        QCOMPARE(addBands(d, kStandardBands), QString());
    }
    // Marks of MAT, ENG and ART; -1 is absent.
    const struct
    {
        int code;
        const char *name;
        const char *admission;
        int division;
        int marks[3];
    } students[] = { { 1, "Asha", "9", 1, { 90, 80, 40 } }, { 2, "Bala", "10", 1, { 60, 70, -1 } },
        { 3, "Chitra", "11", 1, { -1, 90, 30 } }, { 4, "Devi", "12", 2, { 90, 80, 20 } },
        { 5, "Ezhil", "13", 2, { 20, 50, 30 } } };
    // An absence is inserted as a mark of 0 (qMax clamps the -1), then flagged by setting
    // LeaveOrPresent to 'A' for that student and subject.
    for (const auto &st : students) {
        QCOMPARE(addStudent(st.code, st.name, st.admission, st.division), QString());
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(addMark(st.code, 1, st.division, k + 1, qMax(0, st.marks[k])), QString());
            if (st.marks[k] < 0)
                QCOMPARE(exec("UPDATE MarkMaster SET LeaveOrPresent = 'A' WHERE StudentCode = :s "
                              "AND SubjectCode = :k",
                             vals({ { "s", st.code }, { "k", k + 1 } })),
                    QString());
        }
    }
}

// Returns null if the opened form is not a frmRankCalculation; callers check it with QVERIFY.
frmRankCalculation *tst_ranklist::openScreen()
{
    return qobject_cast<frmRankCalculation *>(open("frmRankCalculation"));
}

// The exam is picked first because the class list stays disabled until an exam is chosen.
void tst_ranklist::choose(const QString &exam, const QString &className)
{
    m_ui.pick("Cboexamname", exam);
    m_ui.pick("cboClass", className);
}

// Item texts carry a two-character marker before the name ("  A", "$ E"), so mid(2) compares only
// the name. An unknown name stops the run with qFatal.
QListWidgetItem *tst_ranklist::division(const QString &name) const
{
    auto *list = m_ui.child<QListWidget>("Lstdivision");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().mid(2) == name)
            return list->item(i);
    qFatal("no division %s", qPrintable(name));
    return nullptr;
}

// settle() runs after the check state changes, as after the other clicks here, before anything is
// read back.
void tst_ranklist::tick(const QString &name, bool ticked)
{
    division(name)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    settle();
}

QStringList tst_ranklist::itemTexts() const
{
    auto *list = m_ui.child<QListWidget>("Lstdivision");
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Takes the name column from row 1 on, past the hidden code row, and drops trailing empty rows.
// The empty row before "Average" stays in the result.
QStringList tst_ranklist::shownNames() const
{
    QStringList names = column("msgDisplayDetails", 0).mid(1);
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

// Picks the Terminal exam and class VII, ticks the given divisions in order, then clicks
// cmdUpdate, the Proceed button.
void tst_ranklist::proceed(const QStringList &divisions)
{
    choose("Terminal", "VII");
    for (const QString &d : divisions)
        tick(d);
    m_ui.click("cmdUpdate");
}

void tst_ranklist::opensReadyForASelection()
{
    setUpClass();
    QVERIFY(openScreen());
    auto *exams = m_ui.child<QComboBox>("Cboexamname");
    // The exam list holds a blank item and Terminal, with neither chosen.
    QCOMPARE(exams->count(), 2);
    QCOMPARE(exams->itemText(0), QString(" "));
    QCOMPARE(exams->currentIndex(), -1);
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentIndex(), -1);
    QVERIFY(!m_ui.enabled("cboClass"));

    // F1 asks for help on the screen's topic; Enter moves the focus on.
    QTest::keyClick(m_screen, Qt::Key_F1);
    // F1 sets the shared help topic to 21 for this screen.
    QCOMPARE(common::glngHelpTopic, 21L);
    auto *skip = m_ui.child<QCheckBox>("chkRankSkipping");
    skip->setFocus();
    QTest::keyClick(skip, Qt::Key_Return);
    QVERIFY(!skip->hasFocus());
    QVERIFY(!skip->isChecked());
    QVERIFY(m_ui.child<QRadioButton>("optRankOrder")->isChecked());
    QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayno")->isChecked());
    QVERIFY(!m_ui.child<QCheckBox>("chkRankSkipping")->isChecked());
    // Save, Export and the total details stay disabled until a Proceed has made a list.
    for (const char *button : { "cmdSave", "cmdExport", "cmdTotalDetails" })
        QVERIFY2(!m_ui.enabled(button), button);

    // Choosing an exam opens the class list; a blank exam closes it again.
    m_ui.pick("Cboexamname", "Terminal");
    QVERIFY(m_ui.enabled("cboClass"));
    m_ui.pick("Cboexamname", " ");
    QVERIFY(!m_ui.enabled("cboClass"));
    // Switching the exam back and forth shows no message.
    QVERIFY(texts().isEmpty());
}

// Builds class IX with five divisions, each meant to show one marker, then checks that ticking any
// of B to E is refused with its own message.
void tst_ranklist::divisionMarkers()
{
    // A usable; B no students; C students but no subjects and no bands;
    // D subjects, no bands; E one mark missing.
    QCOMPARE(addClass(2, "IX", 5, 2), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    int student = 1;
    // Students go only into divisions 1, 3, 4 and 5, two each; every division except 3 gets the
    // MAT allotment.
    for (int d : { 1, 3, 4, 5 }) {
        for (int k = 0; k < 2; ++k, ++student) {
            QCOMPARE(addStudentIn(student, 2, d), QString());
            // In division 5 only the first student gets a mark, which leaves E's marks incomplete.
            if (d != 5 || k == 0)
                QCOMPARE(addMark(student, 2, d, 1, 50), QString());
        }
        if (d != 3)
            QCOMPARE(addAllotmentRow(2, d, 1, 0, 100, 100, "Yes", 1), QString());
    }
    // Bands are given to A and E only, so D has subjects but no bands. E's single failing check is
    // therefore its marks.
    for (int d : { 1, 5 })
        QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 2, :d, 0, 0, 'E', 1, NULL)",
                     vals({ { "d", d } })),
            QString());
    QVERIFY(openScreen());
    choose("Terminal", "IX");
    // The markers read: blank for usable, "." for no students, "*" for no allotment (C also has no
    // bands), "#" for no bands and "$" for marks not complete.
    QCOMPARE(itemTexts(), (QStringList { "  A", ". B", "* C", "# D", "$ E" }));
    QVERIFY(!m_ui.enabled("chkSelectAll"));

    // The refusals are listed in the same order as names, so the message for B is refusals[0].
    const QStringList refusals { "Student Admission Entry Is Not Made In This Division",
        "'Classwise Subject-Teacher-Mark Entry' Is Not Made For This Division",
        "'Classwise Rank-Grade Setup' Is Not Made For This Division",
        "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division" };
    const QStringList names { "B", "C", "D", "E" };
    // Each refused tick shows exactly one message and leaves nothing ticked.
    for (int i = 0; i < names.size(); ++i) {
        clearMessages();
        tick(names[i]);
        QCOMPARE(texts(), QStringList { refusals[i] });
        QVERIFY(tickedNames().isEmpty());
    }
    tick("A");
    QCOMPARE(tickedNames(), QStringList { "A" });
}

// A relieved student is no longer listed for mark entry: he leaves the
// division's marks complete unless he has a mark row for the exam there.
void tst_ranklist::relievedStudentsInTheMarkCheck_data()
{
    QTest::addColumn<bool>("relieved");
    QTest::addColumn<QList<int>>("markedSubjects"); // of the third student
    QTest::addColumn<QString>("item");
    QTest::newRow("relieved, no marks") << true << QList<int> {} << "  A";
    QTest::newRow("relieved, every mark") << true << QList<int> { 1, 2 } << "  A";
    QTest::newRow("relieved, one mark of two") << true << QList<int> { 1 } << "$ A";
    QTest::newRow("not relieved, no marks") << false << QList<int> {} << "$ A";
}

void tst_ranklist::relievedStudentsInTheMarkCheck()
{
    QFETCH(bool, relieved);
    QFETCH(QList<int>, markedSubjects);
    QFETCH(QString, item);
    QCOMPARE(addClass(2, "IX", 1, 2), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "English"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    for (int k : { 1, 2 })
        QCOMPARE(addAllotmentRow(2, 1, k, 0, 100, 100, "Yes", k), QString());
    QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 2, 1, 0, 0, 'E', 1, NULL)"), QString());
    // Students 1 and 2 get both marks; the third gets only the subjects of the row.
    for (int student : { 1, 2, 3 }) {
        QCOMPARE(addStudentIn(student, 2, 1), QString());
        const QList<int> marked = student == 3 ? markedSubjects : QList<int> { 1, 2 };
        for (int k : marked)
            QCOMPARE(addMark(student, 2, 1, k, 50), QString());
    }
    // A TCNo marks the third student as relieved.
    if (relieved)
        QCOMPARE(exec("UPDATE StudentMaster SET TCNo = 'TC9' WHERE StudentCode = 3"), QString());
    QVERIFY(openScreen());
    choose("Terminal", "IX");
    QCOMPARE(itemTexts(), QStringList { item });
}

// Deleting Asha's ART mark leaves A complete while only rank subjects count. With all subjects
// shown, the same missing mark makes A's marker "$".
void tst_ranklist::markerForNotRankSubjectOnlyWithAllSubjects()
{
    setUpClass();
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE StudentCode = 1 AND SubjectCode = 3"), QString());
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    QCOMPARE(itemTexts(), (QStringList { "  A", "  B", ". C" }));
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
    settle();
    // Switching the display with nothing ticked shows "Select Division(s)".
    QCOMPARE(texts(), QStringList { "Select Division(s)" });
    // Picking the blank class and then VII again rebuilds the list, so the markers are recomputed
    // under the new display choice.
    m_ui.pick("cboClass", " ");
    m_ui.pick("cboClass", "VII");
    QCOMPARE(itemTexts(), (QStringList { "$ A", "  B", ". C" }));
}

void tst_ranklist::tickedDivisionsMustAgree_data()
{
    // The existing comment names the columns; each change is SQL run before the screen opens.
    QTest::addColumn<QString>("change"); // applied to division B
    QTest::addColumn<bool>("allSubjects"); // "Display All Subject(s)" chosen first
    QTest::addColumn<QString>("message");

    const QString subjects = "Selected Division's 'Subjects Taken For Rank' Does Not Match With "
                             "Already Selected Division(s)";
    const QString bands = "Selected Division's 'Classwise Rank-Grade Setup' Does Not Match With "
                          "Already Selected Division(s)";
    // Swaps B's flags so that ENG is not taken for rank and ART is. B still has two rank subjects,
    // but not the same two as A.
    const QString swapped = "UPDATE ClassSubjectTeacher SET TakenForRank = CASE SubjectCode "
                            "WHEN 2 THEN 'No' ELSE 'Yes' END WHERE DivisionCode = 2 AND "
                            "SubjectCode IN (2, 3)";
    // clang-format off
    QTest::newRow("same")                << "" << false << "";
    QTest::newRow("same, all subjects")  << "" << true << "";
    QTest::newRow("one more rank subject") << "UPDATE ClassSubjectTeacher SET TakenForRank = 'Yes' WHERE DivisionCode = 2 AND SubjectCode = 3" << false << subjects;
    // A differing MaximumAllowed in one subject is enough to count as a different rank-subject
    // setup.
    QTest::newRow("allowed mark differs") << "UPDATE ClassSubjectTeacher SET MaximumAllowed = 90 WHERE DivisionCode = 2 AND SubjectCode = 1" << false << subjects;
    QTest::newRow("rank flags swapped, all subjects") << swapped << true << subjects;
    QTest::newRow("a band missing")      << "DELETE FROM RankMaster WHERE DivisionCode = 2 AND Grade = 'B'" << false << bands;
    QTest::newRow("a band more")         << "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 90, 90, 'A+', 5, NULL)" << false << bands;
    // Grade "b" against A's "B" still agrees, since letter case is ignored.
    QTest::newRow("grade case ignored")  << "UPDATE RankMaster SET Grade = 'b' WHERE DivisionCode = 2 AND Grade = 'B'" << false << "";
    // clang-format on
}

void tst_ranklist::tickedDivisionsMustAgree()
{
    QFETCH(QString, change);
    QFETCH(bool, allSubjects);
    QFETCH(QString, message);
    setUpClass();
    if (!change.isEmpty())
        QCOMPARE(exec(change), QString());
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    // Switching to all subjects with nothing ticked shows "Select Division(s)"; the messages are
    // cleared so that only the ticks are judged.
    if (allSubjects) {
        m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
        settle();
        clearMessages();
    }
    tick("A");
    tick("B");
    QCOMPARE(texts(), message.isEmpty() ? QStringList() : QStringList { message });
    // A refused B leaves A alone ticked.
    QCOMPARE(tickedNames(), message.isEmpty() ? (QStringList { "A", "B" }) : QStringList { "A" });
}

// Adds division D (code 4), set up like B after B's MAT MaximumAllowed is set to 90. A and D
// therefore disagree while B and D agree, and C, without students, stays unusable.
void tst_ranklist::referenceDivisionStaysUntilAllUnticked()
{
    // C agrees with B, not with A.
    setUpClass();
    QCOMPARE(exec("INSERT INTO ClassDivisionDetails VALUES (1, 'D', 4)"), QString());
    // The 90 makes B's MAT differ from A's.
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumAllowed = 90 WHERE DivisionCode = 2 "
                  "AND SubjectCode = 1"),
        QString());
    // D's MAT also gets 90 as its sixth value, so D matches B.
    QCOMPARE(addAllotmentRow(1, 4, 1, 0, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 4, 2, 0, 100, 100, "Yes", 2), QString());
    QCOMPARE(addAllotmentRow(1, 4, 3, 0, 50, 50, "No", 3), QString());
    QCOMPARE(addBands(4, kStandardBands), QString());
    QCOMPARE(addStudent(6, "Farah", "14", 4), QString());
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(addMark(6, 1, 4, k, 70), QString());
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    QCOMPARE(itemTexts(), (QStringList { "  A", "  B", ". C", "  D" }));

    tick("A");
    tick("D"); // refused: A is the reference
    QCOMPARE(tickedNames(), QStringList { "A" });
    tick("A", false);
    tick("B");
    tick("D"); // B is the reference now
    // With A unticked, B became the reference and D is accepted.
    QCOMPARE(tickedNames(), (QStringList { "B", "D" }));
    tick("B", false);
    clearMessages();
    tick("A"); // still compared with B
    // B unticked leaves D ticked, and A is refused with one message because D still carries B's
    // setup.
    QCOMPARE(tickedNames(), QStringList { "D" });
    QCOMPARE(texts().size(), 1);
}

void tst_ranklist::selectAllTicksUsableDivisions()
{
    setUpClass();
    // Removing C, which has no students, leaves only usable divisions, so Select All is enabled.
    QCOMPARE(exec("DELETE FROM ClassDivisionDetails WHERE DivisionCode = 3"), QString());
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    auto *all = m_ui.child<QCheckBox>("chkSelectAll");
    QVERIFY(all->isEnabled());
    all->click();
    QCOMPARE(tickedNames(), (QStringList { "A", "B" }));
    QVERIFY(texts().isEmpty());

    // Unticking one division clears the box without undoing the other tick.
    tick("A", false); // the box clears, the other tick stays
    QVERIFY(!all->isChecked());
    QCOMPARE(tickedNames(), QStringList { "B" });
    all->click();
    QCOMPARE(tickedNames(), (QStringList { "A", "B" }));
    // Clearing the box by click removes every tick.
    all->click(); // cleared by hand: every tick goes
    QVERIFY(tickedNames().isEmpty());

    // A class without divisions: nothing to tick, the box does not stay ticked.
    QCOMPARE(addClass(2, "VIII", 0, 2), QString());
    m_ui.child<QComboBox>("cboClass")->clear();
    m_ui.child<QComboBox>("cboClass")->addItems({ " " });
    m_ui.child<QComboBox>("cboClass")->addItem("VIII", 2);
    m_ui.pick("cboClass", "VIII");
    QVERIFY(itemTexts().isEmpty());
    QVERIFY(all->isEnabled());
    clearMessages();
    // With no divisions to tick, the box unticks itself and asks for a selection.
    all->click();
    QVERIFY(!all->isChecked());
    QCOMPARE(texts(), QStringList { "Select Division(s)" });
}

// Gives B's ART another MaximumMark and removes C. A and B agree while only rank subjects count;
// showing all subjects brings ART into the comparison.
void tst_ranklist::selectAllAndAllSubjectsRecheck()
{
    // B gives ART, not taken for rank, another maximum.
    setUpClass();
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumMark = 40 WHERE DivisionCode = 2 AND "
                  "SubjectCode = 3"),
        QString());
    QCOMPARE(exec("DELETE FROM ClassDivisionDetails WHERE DivisionCode = 3"), QString());
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    m_ui.child<QCheckBox>("chkSelectAll")->click();
    QVERIFY(texts().isEmpty());
    QCOMPARE(tickedNames(), (QStringList { "A", "B" }));

    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
    settle();
    // The switch re-checks the ticked divisions: B is taken out, A stays and the all-subjects
    // option stays chosen.
    QCOMPARE(texts(),
        QStringList { "Selected Divisions' 'Subject(s) Taken For Rank' Does Not Match "
                      "With The Non Selected Division(s)" });
    QCOMPARE(tickedNames(), QStringList { "A" });
    QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayyes")->isChecked());

    // Select All again, with all subjects shown: the same refusal.
    clearMessages();
    // Select All under all subjects fails the same check, and the box is left unticked.
    m_ui.child<QCheckBox>("chkSelectAll")->click();
    QCOMPARE(texts(),
        QStringList { "Selected Divisions' 'Subject(s) Taken For Rank' Does Not Match "
                      "With The Non Selected Division(s)" });
    QCOMPARE(tickedNames(), QStringList { "A" });
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isChecked());
}

// Grades are compared without regard to letter case in every alphabet, by
// the program's own fold on both engines; a grade stored in bytes that are
// not UTF-8 (an earlier build's restore on SQLite) agrees with the same
// bytes.
void tst_ranklist::gradesAgreeByTheProgramsFold_data()
{
    QTest::addColumn<QByteArray>("gradeOfA"); // the stored bytes of A's band 'B'
    QTest::addColumn<QByteArray>("gradeOfB"); // and of B's
    QTest::addColumn<bool>("agree");
    // clang-format off
    QTest::newRow("É and é")            << QByteArray("\xC3\x89") << QByteArray("\xC3\xA9") << true;
    QTest::newRow("Ç and ç")            << QByteArray("\xC3\x87") << QByteArray("\xC3\xA7") << true;
    QTest::newRow("Greek Α and α")      << QByteArray("\xCE\x91") << QByteArray("\xCE\xB1") << true;
    QTest::newRow("A+ and a+")          << QByteArray("A+") << QByteArray("a+") << true;
    QTest::newRow("A and B")            << QByteArray("A") << QByteArray("B") << false;
    QTest::newRow("É and E")            << QByteArray("\xC3\x89") << QByteArray("E") << false;
    // Bytes that are not UTF-8 agree only with the very same bytes, never with other bytes or with
    // the UTF-8 text.
    QTest::newRow("same bytes, not UTF-8") << QByteArray("\xC9") << QByteArray("\xC9") << true;
    QTest::newRow("other bytes, not UTF-8") << QByteArray("\xC9") << QByteArray("\xE9") << false;
    QTest::newRow("bytes, not UTF-8, and the text they mean") << QByteArray("\xC9") << QByteArray("\xC3\x89") << false;
    // clang-format on
}

void tst_ranklist::gradesAgreeByTheProgramsFold()
{
    QFETCH(QByteArray, gradeOfA);
    QFETCH(QByteArray, gradeOfB);
    QFETCH(bool, agree);
    // Only when both grades are valid UTF-8 can the row run on a server.
    const bool utf8 = gradeOfA.isValidUtf8() && gradeOfB.isValidUtf8();
    if (!utf8 && TestProgramFolder::onServer())
        QSKIP("A server database keeps no text that is not in its encoding");
    setUpClass();
    // C, with no students, would keep Select All from being ticked.
    QCOMPARE(exec("DELETE FROM ClassDivisionDetails WHERE DivisionCode = 3"), QString());
    // Replaces the grade of band 'B' in division 1 with gradeOfA and in division 2 with gradeOfB.
    for (const auto &[division, grade] : { std::pair { 1, gradeOfA }, std::pair { 2, gradeOfB } }) {
        // Bytes that are not UTF-8 go in as SQLite keeps them: a blob cast
        // to a text, as a restore of an earlier build left them.
        const QString value
            = grade.isValidUtf8() ? QStringLiteral(":g") : QStringLiteral("CAST(:g AS TEXT)");
        QCOMPARE(exec("UPDATE RankMaster SET Grade = " + value
                         + " WHERE DivisionCode = :d AND Grade = 'B'",
                     vals({ { "g",
                                grade.isValidUtf8() ? QVariant(QString::fromUtf8(grade))
                                                    : QVariant(grade) },
                         { "d", division } })),
            QString());
    }
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    tick("A");
    tick("B");
    QCOMPARE(texts(),
        agree ? QStringList()
              : QStringList { "Selected Division's 'Classwise Rank-Grade Setup' Does Not Match "
                              "With Already Selected Division(s)" });
    QCOMPARE(tickedNames(), agree ? (QStringList { "A", "B" }) : QStringList { "A" });

    // Select All compares them by the same rule.
    m_ui.child<QCheckBox>("chkSelectAll")->click();
    settle();
    QCOMPARE(tickedNames(), agree ? (QStringList { "A", "B" }) : QStringList { "A" });
}

// Ticking a division reads every ticked division's subjects and bands in
// the same few statements whatever their number: on a server each statement
// is a trip over the network. Counted exactly, from libpq's trace on the
// server and from SQLite's own trace of the statements it runs.
void tst_ranklist::tickCostsTheSameWhateverTheDivisions()
{
    // Ten divisions, each with the same three subjects (ART not for rank), the standard bands and
    // one student with 50 in every subject, so every tick is accepted.
    const int divisions = 10;
    QCOMPARE(addClass(1, "VII", divisions, 1), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(addSubject(k, QStringList { "Maths", "English", "Art" }.at(k - 1)), QString());
    for (int d = 1; d <= divisions; ++d) {
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(addAllotmentRow(1, d, k, 0, 100, 100, k == 3 ? "No" : "Yes", k), QString());
        QCOMPARE(addBands(d, kStandardBands), QString());
        QCOMPARE(
            addStudent(d, QStringLiteral("Student %1").arg(d), QString::number(d), d), QString());
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(addMark(d, 1, d, k, 50), QString());
    }
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    tick("A");
    // Both counters are made before the tick and read after it. On SQLite the statements are
    // counted, on a server the round trips.
    const auto counted = [this](const QString &name) {
        SqliteStatements statements(common::gobjConnection());
        RoundTrips trips(common::gobjConnection());
        tick(name);
        return statements.onSqlite() ? statements.count() : trips.count();
    };
    // The cost of a tick with one division already ticked.
    const int second = counted("B");
    for (const QString name : { "C", "D", "E", "F", "G", "H", "I" })
        tick(name);
    const int tenth = counted("J");
    QVERIFY(texts().isEmpty());
    QCOMPARE(tickedNames().size(), divisions);
    QVERIFY(second > 0);
    // The tenth tick costs the same as the second, so the work does not grow with the number of
    // ticked divisions.
    QCOMPARE(tenth, second);
    // The subjects and the bands: one statement each, one trip together.
    QCOMPARE(tenth, TestProgramFolder::onServer() ? 1 : 2);
}

// Proceed checks again what each ticked division has (its students, its
// allotment, its bands, its marks complete) in the read it makes the list
// with: the same statements for two divisions as for ten, none a division.
void tst_ranklist::proceedCostsTheSameWhateverTheDivisions()
{
    // The same ten divisions as the tick test, with their names collected for ticking.
    const int divisions = 10;
    QCOMPARE(addClass(1, "VII", divisions, 1), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(addSubject(k, QStringList { "Maths", "English", "Art" }.at(k - 1)), QString());
    QStringList names;
    for (int d = 1; d <= divisions; ++d) {
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(addAllotmentRow(1, d, k, 0, 100, 100, k == 3 ? "No" : "Yes", k), QString());
        QCOMPARE(addBands(d, kStandardBands), QString());
        QCOMPARE(
            addStudent(d, QStringLiteral("Student %1").arg(d), QString::number(d), d), QString());
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(addMark(d, 1, d, k, 50), QString());
        // 'A' + d - 1 names division 1 "A" and division 10 "J".
        names << QString(QChar('A' + d - 1));
    }
    QVERIFY(openScreen());
    // Each call picks the exam and class and ticks anew, because Cancel clears the selection. The
    // counters are made after the ticks, so only Proceed's statements count.
    const auto counted = [this](const QStringList &ticked) {
        choose("Terminal", "VII");
        for (const QString &name : ticked)
            tick(name);
        SqliteStatements statements(common::gobjConnection());
        RoundTrips trips(common::gobjConnection());
        m_ui.click("cmdUpdate");
        const int cost = statements.onSqlite() ? statements.count() : trips.count();
        m_ui.click("cmdCancel");
        return cost;
    };
    counted(names.mid(0, 1)); // what a first Proceed of the screen's pays once
    const int two = counted(names.mid(0, 2));
    const int ten = counted(names);
    QVERIFY(texts().isEmpty());
    QVERIFY(two > 0);
    // Two divisions and ten cost the same number of statements or trips.
    QCOMPARE(ten, two);
}

// Each row leaves out one part of the selection and gives the message Proceed must show.
void tst_ranklist::proceedNeedsASelection_data()
{
    QTest::addColumn<bool>("exam");
    QTest::addColumn<bool>("divisions");
    QTest::addColumn<QString>("message");
    QTest::newRow("no exam") << false << true << "Select Exam Name";
    QTest::newRow("no division") << true << false << "Select Division(s)";
}

void tst_ranklist::proceedNeedsASelection()
{
    QFETCH(bool, exam);
    QFETCH(bool, divisions);
    QFETCH(QString, message);
    setUpClass();
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    if (divisions)
        tick("A");
    // Blocking signals keeps the blank exam from closing the class list and its ticks, so the exam
    // alone is missing.
    if (!exam) {
        // The blank exam item chosen after the divisions.
        auto *exams = m_ui.child<QComboBox>("Cboexamname");
        const QSignalBlocker blocker(exams);
        exams->setCurrentIndex(0);
    }
    m_ui.click("cmdUpdate");
    QCOMPARE(lastText(), message);
    // Frame2 still shows the selection and Save stays disabled: no list was made.
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.enabled("cmdSave"));
}

// Checks the whole result for divisions A and B: the grid's cells, hidden columns, colours,
// average row and enabled buttons.
void tst_ranklist::proceedComputesStoresAndShows()
{
    setUpClass();
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    QVERIFY(texts().isEmpty());
    QVERIFY(!m_ui.child<QGroupBox>("Frame2")->isVisible());
    for (const char *button : { "cmdSave", "cmdExport", "cmdTotalDetails" })
        QVERIFY2(m_ui.enabled(button), button);

    // The list stays with this running copy: nothing is written to the
    // scratch file that other copies share.
    QVERIFY(!common::gobjTempConnection().tables().contains("TempRankCalculation"));
    // The frame says what the list is for, now that the selection is hidden.
    QCOMPARE(m_ui.child<QGroupBox>("fraMain")->title(),
        QString("Exam Name : Terminal    Class : VII    Division : A, B"));
    // The 13 columns are: name, admission no, class, division, division code, MAT, ENG, ART,
    // total, rank total, average, rank and grade.
    QStringList rows;
    for (int r = 1; r <= 5; ++r) {
        QStringList values;
        for (int c = 0; c < 13; ++c)
            values << shown(r, c);
        rows << values.join('|');
    }
    // Devi: 90 + 80 = 170 over 200 is 85.00 and her total with ART is 190. Bala: 130, rank 2, B.
    // Ezhil fails MAT with 20, so 70 gives 35.00 with no rank and grade E. Chitra is absent in
    // MAT: 90 gives 45.00 with neither rank nor grade.
    QCOMPARE(rows,
        (QStringList { "Devi|12|VII|B|2|90|80|20|190|170|85.00|1|A",
            "Asha|9|VII|A|1|90|80|40|210|170|85.00|1|A",
            "Bala|10|VII|A|1|60|70|A|130|130|65.00|2|B",
            "Ezhil|13|VII|B|2|20|50|30|100|70|35.00||E",
            "Chitra|11|VII|A|1|A|90|30|120|90|45.00||" }));
    // The screenshot goes to the folder named by the environment variable, or the current
    // directory if it is unset; nothing checks it.
    const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS", QDir::currentPath());
    m_screen->grab().save(folder + QStringLiteral("/frmRankCalculation-result.png"));

    // Rank order: equal ranks by the all-subjects total, unranked last.
    QCOMPARE(
        shownNames(), (QStringList { "Devi", "Asha", "Bala", "Ezhil", "Chitra", "", "Average" }));
    auto *grid = m_ui.child<QTableWidget>("msgDisplayDetails");
    QCOMPARE(grid->columnCount(), 13);
    // Header 9, "Total", is the rank total; the total with ART in column 8 is hidden.
    QCOMPARE(grid->horizontalHeaderItem(9)->text(), QString("Total"));
    QVERIFY(grid->isRowHidden(0));
    QVERIFY(grid->isColumnHidden(4));
    QVERIFY(grid->isColumnHidden(7)); // ART, not taken for rank
    QVERIFY(grid->isColumnHidden(8)); // the all-subjects total
    QVERIFY(!grid->isColumnHidden(9));
    // Devi: marks, rank total, average, rank, grade.
    QCOMPARE(column("msgDisplayDetails", 0).indexOf("Devi"), 1);
    QCOMPARE((QStringList {
                 shown(1, 1), shown(1, 5), shown(1, 9), shown(1, 10), shown(1, 11), shown(1, 12) }),
        (QStringList { "12", "90", "170", "85.00", "1", "A" }));
    // Chitra: absent on the failed colour, no rank, no grade.
    QCOMPARE(shown(5, 5), QString("A"));
    QCOMPARE(grid->item(5, 5)->background().color(), kFailed);
    QCOMPARE(shown(5, 11), QString());
    QCOMPARE(shown(5, 12), QString());
    // Ezhil: the failing mark on the failed colour, the grade still shown.
    QCOMPARE(shown(4, 5), QString("20"));
    QCOMPARE(grid->item(4, 5)->background().color(), kFailed);
    QCOMPARE(shown(4, 12), QString("E"));
    QCOMPARE(grid->item(4, 7)->background().color(), kNotForRank);
    // Subject averages leave out absent marks; totals right of "Total" get none.
    QCOMPARE((QStringList { shown(7, 5), shown(7, 6), shown(7, 7), shown(7, 8), shown(7, 9) }),
        (QStringList { "65.00", "74.00", "30.00", "150.00", "" }));
    // codes, five students, the empty row left by the listing, Average, one empty row
    QCOMPARE(grid->rowCount(), 9);
}

// A read of Proceed that stops after some of its rows (a disk failing, the
// engine interrupted) is told as a failed read: a shorter list shown as if
// whole would rank and grade the class on part of it. SQLite's trace cuts
// the read; the server sends a statement's rows whole or fails it whole.
void tst_ranklist::proceedTellsAReadCutShort_data()
{
    // Each row names a text found only in one of Proceed's reads and how many rows that read
    // returns before it is cut.
    QTest::addColumn<QByteArray>("statement"); // a text only that read holds
    QTest::addColumn<int>("rows"); // read before the cut
    QTest::newRow("bands") << QByteArray("Status DESC") << 3;
    QTest::newRow("subjects") << QByteArray("JOIN SubjectMaster b") << 2;
    QTest::newRow("division names") << QByteArray("FROM ClassDivisionMaster c") << 1;
    QTest::newRow("students") << QByteArray("AS StudentName") << 2;
    QTest::newRow("marks") << QByteArray("LeaveOrPresent FROM MarkMaster") << 4;
    QTest::newRow("full marks") << QByteArray("sum(MaximumAllowed)") << 1;
}

void tst_ranklist::proceedTellsAReadCutShort()
{
    QFETCH(QByteArray, statement);
    QFETCH(int, rows);
    // Only SQLite's trace can cut a read partway.
    if (TestProgramFolder::onServer())
        QSKIP("The server sends a statement's rows whole");
    setUpClass();
    auto *screen = openScreen();
    QVERIFY(screen);
    choose("Terminal", "VII");
    tick("A");
    tick("B");
    QVERIFY(texts().isEmpty());
    {
        SqliteStatements watch(common::gobjConnection());
        // The watch cuts the read containing the text after the given number of rows; cut()
        // confirms that it happened.
        watch.cutAfter(statement, rows);
        m_ui.click("cmdUpdate");
        QVERIFY(watch.cut());
    }
    // One critical message mentioning the interruption, and no result: the selection frame stays
    // and the buttons stay disabled.
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY2(lastText().contains("interrupt"), qPrintable(lastText()));
    QVERIFY(!screen->hasResult());
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(shownNames().isEmpty());
    for (const char *button : { "cmdSave", "cmdExport", "cmdTotalDetails" })
        QVERIFY2(!m_ui.enabled(button), button);

    // Read whole, the same Proceed shows the list.
    clearMessages();
    m_ui.click("cmdUpdate");
    QVERIFY(texts().isEmpty());
    QVERIFY(screen->hasResult());
    // Seven names: five students, the empty row and Average.
    QCOMPARE(shownNames().size(), 7);
}

void tst_ranklist::divisionListReadCutShortOffersNone()
{
    if (TestProgramFolder::onServer())
        QSKIP("The server sends a statement's rows whole");
    setUpClass();
    QVERIFY(openScreen());
    m_ui.pick("Cboexamname", "Terminal");
    {
        SqliteStatements watch(common::gobjConnection());
        // Cuts the division list after its first row while the class is picked.
        watch.cutAfter("SELECT DivisionCode, DivisionName FROM ClassDivisionDetails", 1);
        m_ui.pick("cboClass", "VII");
        QVERIFY(watch.cut());
    }
    // The interruption reaches the counts read beside each division too.
    QVERIFY(!m_folder->messages.shown().isEmpty());
    // Every message shown is critical and mentions the interruption.
    for (const auto &message : m_folder->messages.shown()) {
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        QVERIFY2(message.text.contains("interrupt"), qPrintable(message.text));
    }
    // One division read is not offered as the class's divisions.
    QCOMPARE(itemTexts(), QStringList());
}

void tst_ranklist::namesThatNeedQuoting()
{
    // A short name that is no plain column name, and an apostrophe in a name.
    setUpClass();
    // A short name with a period, a blank and a double quote.
    QCOMPARE(exec("UPDATE SubjectMaster SET SubjectShortName = 'G.K \"1' WHERE SubjectCode = 1"),
        QString());
    // The doubled apostrophe in the SQL literal stores D'Souza.
    QCOMPARE(
        exec("UPDATE StudentMaster SET StudentName = 'D''Souza' WHERE StudentCode = 1"), QString());
    QVERIFY(openScreen());
    proceed({ "A" });
    QVERIFY(texts().isEmpty());
    // Column 5 is the MAT column, headed by its short name exactly as stored.
    QCOMPARE(m_ui.child<QTableWidget>("msgDisplayDetails")->horizontalHeaderItem(5)->text(),
        QString("G.K \"1"));
    QVERIFY(shownNames().contains("D'Souza"));
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // Three rows, one per student of A.
    QCOMPARE(count("SELECT count(*) FROM TempRankTotal"), 3);
}

void tst_ranklist::ordersOfTheList()
{
    setUpClass();
    QVERIFY(openScreen());
    proceed({ "A", "B" });

    m_ui.child<QRadioButton>("optGradeOrder")->click();
    settle();
    // Grade groups from the highest band; within one by rank and total;
    // then those without a band grade.
    QCOMPARE(
        shownNames(), (QStringList { "Devi", "Asha", "Bala", "Ezhil", "Chitra", "", "Average" }));
    // In the grade groups Devi's average reads 85, while Chitra, who has no grade, keeps two
    // places at 45.00 in the next line.
    QCOMPARE(shown(1, 10), QString("85")); // plain in the grade groups
    QCOMPARE(shown(5, 10), QString("45.00"));

    m_ui.child<QRadioButton>("optAdmissionNoOrder")->click();
    settle();
    // Admission numbers are ordered as text: "10", "11", "12" and "13" come before "9", so Asha
    // comes last.
    QCOMPARE(
        shownNames(), (QStringList { "Bala", "Chitra", "Devi", "Ezhil", "Asha", "", "Average" }));

    m_ui.child<QRadioButton>("optAlphabeticalOrder")->click();
    settle();
    QCOMPARE(
        shownNames(), (QStringList { "Asha", "Bala", "Chitra", "Devi", "Ezhil", "", "Average" }));

    // Bands gone after the division was ticked: Proceed takes the tick back
    // as the tick would, and makes no list without grades.
    m_ui.click("cmdCancel");
    choose("Terminal", "VII");
    tick("A");
    // The bands are deleted after A was ticked, so only Proceed's own check can find them missing.
    QCOMPARE(exec("DELETE FROM RankMaster"), QString());
    clearMessages();
    m_ui.click("cmdUpdate");
    QCOMPARE(texts(), QStringList { "'Classwise Rank-Grade Setup' Is Not Made For This Division" });
    QVERIFY(tickedNames().isEmpty());
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.enabled("cmdSave"));
}

// Alphabetic Order lists the names in the one name order of every other
// list: letter case aside, accented letters after Z, "İ" among the I's,
// alike on both engines.
void tst_ranklist::alphabeticOrderIsTheListsNameOrder()
{
    setUpClass();
    // Renames students 1 to 5 in order, so Asha becomes Zara, Bala anu, Chitra İpek, Devi Élan and
    // Ezhil Bala. Ira joins A and arun joins B, each with 50 in all three subjects.
    const QStringList names { "Zara", "anu", QString::fromUtf8("İpek"), QString::fromUtf8("Élan"),
        "Bala" };
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = :s",
                     vals({ { "n", names.at(i) }, { "s", i + 1 } })),
            QString());
    QCOMPARE(addStudent(6, "Ira", "14", 1), QString());
    QCOMPARE(addStudent(7, "arun", "15", 2), QString());
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(addMark(6, 1, 1, k, 50), QString());
        QCOMPARE(addMark(7, 1, 2, k, 50), QString());
    }
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    m_ui.child<QRadioButton>("optAlphabeticalOrder")->click();
    settle();
    const QStringList order { "anu", "arun", "Bala", "Ira", QString::fromUtf8("İpek"), "Zara",
        QString::fromUtf8("Élan") };
    QCOMPARE(shownNames(),
        QStringList(order) << ""
                           << "Average");
}

// An extra band gives a grade two Status values, or two texts that differ
// by a blank: each student is still listed once, in the group of his
// trimmed grade, and counted once in the summary.
void tst_ranklist::gradeOrderListsEachStudentOnce_data()
{
    // Each row's SQL is run on both A's and B's bands.
    QTest::addColumn<QStringList>("changes"); // to the bands of A and B alike
    // Shifting every Status by 10 and adding an A at 95 with Status 1 gives grade A two Status
    // values, 1 and 11.
    QTest::newRow("an extra top band shifts the Status")
        << QStringList { "UPDATE RankMaster SET Status = Status + 10",
               "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 95, 95, 'A', 1, NULL)",
               "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 95, 95, 'A', 1, NULL)" };
    // Adds 'A ' with a trailing blank at Status 5 beside the existing 'A'.
    QTest::newRow("an extra band's grade with a trailing blank")
        << QStringList { "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 95, 95, 'A ', 5, NULL)",
               "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 95, 95, 'A ', 5, NULL)" };
}

void tst_ranklist::gradeOrderListsEachStudentOnce()
{
    QFETCH(QStringList, changes);
    setUpClass();
    for (const QString &change : changes)
        QCOMPARE(exec(change), QString());
    QVERIFY(openScreen());
    // Grade order is chosen before Proceed, so the first list is already in grade order.
    m_ui.child<QRadioButton>("optGradeOrder")->click();
    proceed({ "A", "B" });
    QVERIFY(texts().isEmpty());
    QCOMPARE(
        shownNames(), (QStringList { "Devi", "Asha", "Bala", "Ezhil", "Chitra", "", "Average" }));

    QStringList summary;
    for (int r = 0; r < m_ui.child<QTableWidget>("msgGrade")->rowCount(); ++r)
        summary << QStringList { cell("msgGrade", r, 0), cell("msgGrade", r, 1),
            cell("msgGrade", r, 2) }
                       .join('|');
    // Strength 5; A counts Devi and Asha, B Bala, C none and E Ezhil, so TOTAL is 4. Chitra, with
    // no grade, is the one absentee, and 4 + 1 = 5 ends the block.
    QCOMPARE(summary.mid(0, 9),
        (QStringList { "TOTAL STRENGTH|5|", "No. Of 'A' Grades||2", "No. Of 'B' Grades||1",
            "No. Of 'C' Grades||0", "No. Of 'E' Grades||1", "||", "TOTAL||4", "ABSENTEE||1",
            "||5" }));

    // The export copies the list as shown: each student once.
    RecordingWriter writer;
    platform::setWorkbookWriter(&writer);
    m_ui.click("cmdExport");
    platform::setWorkbookWriter(nullptr);
    QCOMPARE(writer.workbooks.size(), 1);
    const platform::SheetModel &sheet = writer.workbooks[0].sheets[0];
    QStringList exported;
    // Sheet rows 9 to 19 of column 1 hold the listed names; empty cells are skipped.
    for (int r = 9; r < 20; ++r)
        if (sheet.hasCell(r, 1) && !sheet.text(r, 1).isEmpty())
            exported << sheet.text(r, 1);
    QCOMPARE(exported, (QStringList { "Devi", "Asha", "Bala", "Ezhil", "Chitra", "Average" }));
}

// Shows all subjects, with fractions and rank skipping on, and checks which columns appear and the
// ranks that result.
void tst_ranklist::allSubjectsShownWithTheirTotal()
{
    setUpClass();
    QVERIFY(openScreen());
    choose("Terminal", "VII");
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
    settle();
    clearMessages();
    tick("A");
    tick("B");
    // Marks in fractions, and ranks skipped after a tie.
    common::gblnFractionMarks = true;
    m_ui.child<QCheckBox>("chkRankSkipping")->setChecked(true);
    m_ui.click("cmdUpdate");
    QVERIFY(texts().isEmpty());
    auto *grid = m_ui.child<QTableWidget>("msgDisplayDetails");
    // Under all subjects ART and the total with ART are shown, and the rank-total column 9 is
    // hidden.
    QVERIFY(!grid->isColumnHidden(7));
    QVERIFY(!grid->isColumnHidden(8));
    QVERIFY(grid->isColumnHidden(9));
    QCOMPARE(shownNames().mid(0, 3), (QStringList { "Devi", "Asha", "Bala" }));
    // Devi's marks get two places with fractions on; 190 is her total over all three subjects,
    // while her average is still 85.00.
    QCOMPARE((QStringList { shown(1, 5), shown(1, 7), shown(1, 8), shown(1, 10) }),
        (QStringList { "90.00", "20.00", "190", "85.00" })); // Devi over all subjects
    // Devi and Asha tie at rank 1, so with skipping Bala takes rank 3.
    QCOMPARE(shown(3, 11), QString("3"));
}

// The subject averages under the list are written in the "0.00" display
// format: an exact half in the third place goes up, as in the class-average lists.
void tst_ranklist::averageRowHalvesGoUp()
{
    // Sets fraction marks and changes Ezhil's MAT mark to 20.5 so that the average row lands on an
    // exact half.
    setUpClass();
    common::gblnFractionMarks = true;
    // MAT: 90, 60, 90 and 20.5 over four present marks is 65.125.
    QCOMPARE(exec("UPDATE MarkMaster SET Mark = 20.5 WHERE StudentCode = 5 AND SubjectCode = 1"),
        QString());
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    QVERIFY(texts().isEmpty());
    const int averageRow = column("msgDisplayDetails", 0).indexOf("Average");
    QVERIFY(averageRow > 0);
    // 65.125 shows as 65.13 and ENG stays 74.00.
    QCOMPARE(shown(averageRow, 5), QString("65.13"));
    QCOMPARE(shown(averageRow, 6), QString("74.00"));
}

// Thirty marks adding up to 1864.65 average exactly 62.155: the sum is kept
// in hundredths, so the half is seen and goes up.
void tst_ranklist::averageRowOfManyMarks()
{
    // Each value is a mark in hundredths, stored as value / 100.0 for one student each.
    const int hundredths[] = { 7921, 7792, 7768, 7767, 7599, 7555, 7545, 7373, 7195, 7183, 7105,
        7036, 6944, 6750, 6600, 6436, 6421, 6142, 5936, 5597, 5233, 5103, 4949, 4652, 4621, 4616,
        4262, 4175, 4127, 4062 };
    QCOMPARE(addClass(1, "VII", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 0, 100, 100, "Yes", 1), QString());
    QCOMPARE(addBands(1, kStandardBands), QString());
    int student = 0;
    for (int mark : hundredths) {
        ++student;
        QCOMPARE(addStudentIn(student, 1, 1), QString());
        QCOMPARE(addMark(student, 1, 1, 1, mark / 100.0), QString());
    }
    common::gblnFractionMarks = true;
    QVERIFY(openScreen());
    proceed({ "A" });
    QVERIFY(texts().isEmpty());
    const int averageRow = column("msgDisplayDetails", 0).indexOf("Average");
    // Row 0 is the code row, rows 1 to 30 the students and row 31 empty, so Average is row 32.
    QCOMPARE(averageRow, 32);
    // 62.155 shows as 62.16.
    QCOMPARE(shown(averageRow, 5), QString("62.16"));
}

void tst_ranklist::gradeSummaryPanel()
{
    setUpClass();
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    // The panel Frame5 opens and fraMain, Frame4 and its own button are disabled until Close.
    m_ui.click("cmdTotalDetails");
    QVERIFY(m_ui.child<QGroupBox>("Frame5")->isVisible());
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(!m_ui.enabled("Frame4"));
    QVERIFY(!m_ui.enabled("cmdTotalDetails"));

    QStringList rows;
    auto *grid = m_ui.child<QTableWidget>("msgGrade");
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << QStringList { cell("msgGrade", r, 0), cell("msgGrade", r, 1),
            cell("msgGrade", r, 2) }
                    .join('|');
    // The grade block is as in the grade-order test. Each division's full mark is 200: MAT and ENG
    // out of 100, ART left out as not taken for rank.
    QCOMPARE(rows,
        (QStringList { "TOTAL STRENGTH|5|", "No. Of 'A' Grades||2", "No. Of 'B' Grades||1",
            "No. Of 'C' Grades||0", "No. Of 'E' Grades||1", "||", "TOTAL||4", "ABSENTEE||1", "||5",
            "Full Mark For VII  A|200|", "Full Mark For VII  B|200|", "||" }));

    m_ui.click("cmdClose");
    QVERIFY(!m_ui.child<QGroupBox>("Frame5")->isVisible());
    QVERIFY(m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("Frame4"));
    QVERIFY(m_ui.enabled("cmdTotalDetails"));
}

void tst_ranklist::saveReplacesTheStoredList()
{
    // Saves the list and checks that it replaces exactly the stored rows of its own exam and
    // divisions.
    setUpClass();
    // A row of another exam and one of a student no longer in the list.
    QCOMPARE(exec("INSERT INTO TempRankTotal VALUES (1, 1, 2, 1, 1, 1, 1, 1, 'A')"), QString());
    QCOMPARE(exec("INSERT INTO TempRankTotal VALUES (9, 1, 1, 1, 1, 1, 1, 1, 'A')"), QString());
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    m_ui.child<QRadioButton>("optGradeOrder")->click();
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // After saving, Save is disabled while Export stays enabled.
    QVERIFY(!m_ui.enabled("cmdSave"));
    QVERIFY(m_ui.enabled("cmdExport"));

    const QString stored = "SELECT StudentCode || ',' || DivisionCode || ',' || "
        + TestProgramFolder::realText("Total") + " || ',' || "
        + TestProgramFolder::realText("Average")
        + " || ',' || Rank || ',' || '[' || Grade || ']' FROM TempRankTotal WHERE ExamCode = 1 "
          "ORDER BY StudentCode";
    // Unranked students are stored with Rank 999999999. Chitra's grade is stored as one blank,
    // shown here as "[ ]".
    const QString expected = "1,1,170.0,85.0,1,[A];2,1,130.0,65.0,2,[B];3,1,90.0,45.0,999999999,[ "
                             "];4,2,170.0,85.0,1,[A];5,2,70.0,35.0,999999999,[E]";
    QCOMPARE(m_folder->joinedRows(stored), expected);
    QCOMPARE(count("SELECT count(*) FROM TempRankTotal WHERE ExamCode = 2"), 1);

    // The same selection again: one row per student.
    m_ui.click("cmdCancel");
    proceed({ "A", "B" });
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->joinedRows(stored), expected);

    // Division A alone replaces A's rows and keeps B's.
    QCOMPARE(exec("UPDATE MarkMaster SET Mark = 100 WHERE StudentCode = 2 AND SubjectCode = 1"),
        QString());
    m_ui.click("cmdCancel");
    proceed({ "A" });
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->joinedRows(stored),
        QString("1,1,170.0,85.0,1,[A];2,1,170.0,85.0,1,[B];3,1,90.0,45.0,999999999,[ "
                "];4,2,170.0,85.0,1,[A];5,2,70.0,35.0,999999999,[E]"));
}

// Checks that a Save failing partway leaves the stored list as it was.
void tst_ranklist::failedSaveKeepsTheStoredList()
{
    setUpClass();
    // An earlier row of student 1 with Rank 7, which must outlast the failed save.
    QCOMPARE(exec("INSERT INTO TempRankTotal VALUES (1, 1, 1, 1, 1, 5, 5, 7, 'X')"), QString());
    // The trigger refuses the insert of student 4, making Save fail partway through.
    QCOMPARE(m_folder->addTrigger("refuse", "BEFORE INSERT", "TempRankTotal",
                 TestProgramFolder::raise("disk full"), "NEW.StudentCode = 4"),
        QString());
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    m_ui.click("cmdSave");
    // The message carries the engine's "disk full" text, with no icon, and Save stays enabled.
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::None);
    QVERIFY(lastText().contains("disk full"));
    QVERIFY(m_ui.enabled("cmdSave"));
    // Only the earlier row remains, with its Rank 7, so the rows written before the refusal did
    // not stay.
    QCOMPARE(count("SELECT count(*) FROM TempRankTotal"), 1);
    QCOMPARE(count("SELECT Rank FROM TempRankTotal WHERE StudentCode = 1"), 7);
}

// Another running copy on the same program folder shares the scratch file:
// it may make and fill a table of the old name at any time. This copy's
// Save files its own list, under its own selection, and leaves the other
// copy's table alone.
void tst_ranklist::listBelongsToThisCopy()
{
    // Opens the shared scratch file under a second connection, as another running copy would, and
    // leaves a table of the old name behind there.
    setUpClass();
    QVERIFY(openScreen());
    proceed({ "A" });
    {
        // A separate connection name keeps the fixture's own connections untouched.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "otherCopy");
        other.setDatabaseName(m_folder->path("TempScorelens.db"));
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec("DROP TABLE IF EXISTS TempRankCalculation"));
        // Recreates the old table with one row of another copy, so Save must not take its data
        // from that table.
        QVERIFY(query.exec("CREATE TABLE TempRankCalculation(StudentName Text(100), "
                           "AdmissionNo text(15), Class Text(4), Division Text(3), DivisionCode "
                           "number, MAT_ Text(10), Total number, Average number, Rank number, "
                           "Grade Text(2), RankTotal Number, StudentCode Number)"));
        QVERIFY(query.exec("INSERT INTO TempRankCalculation VALUES ('Other', 'X1', 'II', 'A', 2, "
                           "'50', 50, 50, 1, 'C', 50, 4)"));
        other.close();
    }
    // The block has already closed and released `other`, so removeDatabase finds no handle still
    // in use.
    QSqlDatabase::removeDatabase("otherCopy");

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // Only this copy's three students of class 1, division 1 are stored.
    QCOMPARE(m_folder->joinedRows("SELECT StudentCode || '/' || ClassCode || '/' || DivisionCode "
                                  "FROM TempRankTotal ORDER BY StudentCode",
                 {}, " "),
        QString("1/1/1 2/1/1 3/1/1"));

    m_ui.click("cmdCancel");
    QSqlQuery left(common::gobjTempConnection());
    // After Cancel the other copy's table is still there, reached through the shared schema of the
    // temporary connection.
    QVERIFY(left.exec("SELECT StudentName FROM shared.TempRankCalculation"));
    QVERIFY(left.next());
    QCOMPARE(left.value(0).toString(), QString("Other"));
}

// Checks that Export copies the grid as shown, and that it writes nothing without the export
// right.
void tst_ranklist::exportWritesTheShownList()
{
    setUpClass();
    RecordingWriter writer;
    platform::setWorkbookWriter(&writer);
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    m_ui.click("cmdExport");
    platform::setWorkbookWriter(nullptr);
    QCOMPARE(writer.workbooks.size(), 1);
    const platform::SheetModel &sheet = writer.workbooks[0].sheets[0];
    // The sheet starts at row 5 with the title, then the selection line.
    QCOMPARE(sheet.text(5, 1), QString("Rank List"));
    QCOMPARE(sheet.text(6, 1), QString("Exam Name :Terminal  Class :VII Division :  A,  B"));
    // The heading row, then the hidden code row left empty, then Devi; only
    // the shown columns are copied.
    QCOMPARE(sheet.text(7, 1), QString("Student Name"));
    QVERIFY(!sheet.hasCell(8, 1) || sheet.text(8, 1).isEmpty());
    QCOMPARE(sheet.text(9, 1), QString("Devi"));
    // With hidden columns left out, Devi's row reads name, admission, class, division, MAT, ENG,
    // rank total, average, rank and grade, so column 7 is 170 and column 10 is A.
    QCOMPARE(sheet.text(9, 7), QString("170"));
    QCOMPARE(sheet.text(9, 10), QString("A"));

    // Without the export right nothing is written.
    QCOMPARE(m_folder->addLogin(2, "Clerk", "clerk", { { "frmRankCalculation", "D" } }), QString());
    platform::setWorkbookWriter(&writer);
    m_ui.click("cmdExport");
    platform::setWorkbookWriter(nullptr);
    QCOMPARE(lastText(), QString("You Have No Privilege To Export This Report"));
    QCOMPARE(writer.workbooks.size(), 1);
}

// Checks Exit, answered No and Yes, then Cancel and closing by the frame, and what each leaves of
// the result.
void tst_ranklist::cancelAndExit()
{
    setUpClass();
    // The exit confirmation is turned on so that cmdExit asks before closing.
    common::gblnConfirmExit = true;
    auto *screen = openScreen();
    QVERIFY(screen);
    proceed({ "A" });
    QVERIFY(screen->hasResult());

    // Exit answered No leaves the screen and its result.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdExit");
    QCOMPARE(lastText(), QString("Do You Want To Exit Rank Calculation ?"));
    QVERIFY(screenkit::LoadedForm("frmRankCalculation"));
    // Division A alone gives five names: three students, the empty row and Average.
    QCOMPARE(shownNames().size(), 5);

    // Cancel drops the result and clears the title, the exam and the division list, bringing back
    // the selection frame.
    m_ui.click("cmdCancel");
    QVERIFY(!screen->hasResult());
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(m_ui.child<QGroupBox>("fraMain")->title().isEmpty());
    QVERIFY(m_ui.child<QComboBox>("Cboexamname")->currentText().trimmed().isEmpty());
    QVERIFY(itemTexts().isEmpty());
    QVERIFY(!m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("cmdTotalDetails"));
    // A second Cancel with nothing selected must pass without error.
    m_ui.click("cmdCancel"); // nothing left to let go

    proceed({ "A" });
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    settle();
    QVERIFY(!screenkit::LoadedForm("frmRankCalculation"));

    // Closed by its frame, the screen leaves nothing behind in the scratch
    // file; the next Proceed computes afresh.
    QVERIFY(openScreen());
    proceed({ "A" });
    m_screen->close();
    settle();
    QVERIFY(!screenkit::LoadedForm("frmRankCalculation"));
    // Closing by the frame leaves no TempRankCalculation table in the scratch file.
    QVERIFY(!common::gobjTempConnection().tables().contains("TempRankCalculation"));
    QVERIFY(openScreen());
    proceed({ "A", "B" });
    // The next Proceed, for A and B, shows the full seven names.
    QCOMPARE(shownNames().size(), 7);
}

QTEST_MAIN(tst_ranklist)
#include "tst_ranklist.moc"
