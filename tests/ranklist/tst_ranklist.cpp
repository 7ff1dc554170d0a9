// The rank list: the computation on its own over a table of cases, then the
// rank list screen with its division checks, result, orders, summary, save
// and export.

#include "ranklist/RankCalculation.h"

#include <QTest>

using namespace ranklist;

namespace {

// Subjects as "code:short:rank:maximum".
QList<SubjectRow> subjectRows(const QStringList &specs)
{
    QList<SubjectRow> rows;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char(':'));
        rows.append({p[0].toInt(), p[1], p[2], p[3].toDouble()});
    }
    return rows;
}

// Bands as "division:totalAverage:subjectAverage:grade".
QList<GradeBand> bands(const QStringList &specs)
{
    QList<GradeBand> out;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char(':'));
        out.append({1, p[0].toInt(), p[1].toDouble(), p[2].toDouble(), p[3]});
    }
    return out;
}

// A cell as the tests write it: the text, then "!" for the failed state or
// "~" for not taken for rank; "-" for an empty cell.
QString cellCode(const MarkCell &cell)
{
    QString code = cell.text.isEmpty() ? QStringLiteral("-") : cell.text;
    if (cell.state == CellState::Failed)
        code += QLatin1Char('!');
    else if (cell.state == CellState::NotForRank)
        code += QLatin1Char('~');
    return code;
}

const QStringList kBands{"1:0:0:E", "1:35:35:C", "1:60:60:B", "1:80:80:A"};

} // namespace

class tst_ranklist : public QObject
{
    Q_OBJECT

private slots:
    void calculate_data();
    void calculate();
    void sharedSubjectGetsOneColumn();
    void failsMark_data();
    void failsMark();
    void resultRowsCarryFailAndUnranked();
    void gradeSummaryCounts();
};

void tst_ranklist::calculate_data()
{
    // Students as "division|mark,mark,..." with "A" for absent and "-" for
    // no mark row; each result row as
    // "cells|Total|RankTotal|Average|Rank|Grade|MinMarks".
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QStringList>("bandSpecs");
    QTest::addColumn<QString>("flags"); // F fractions, R rounded, S skipping
    QTest::addColumn<QStringList>("expected");

    const QStringList two{"1:MAT:Yes:100", "2:ENG:Yes:100"};
    const QStringList withArt{"1:MAT:Yes:100", "2:ENG:Yes:100", "3:ART:No:50"};

    // clang-format off
    QTest::newRow("ties share a rank, next follows")
        << two << QStringList{"1|90,90", "1|80,100", "1|70,70"} << kBands << ""
        << QStringList{"90 90|180|180|90.00|1|A|90", "80 100|180|180|90.00|1|A|80", "70 70|140|140|70.00|2|B|70"};
    QTest::newRow("ties with skipping")
        << two << QStringList{"1|90,90", "1|80,100", "1|70,70"} << kBands << "S"
        << QStringList{"90 90|180|180|90.00|1|A|90", "80 100|180|180|90.00|1|A|80", "70 70|140|140|70.00|3|B|70"};
    QTest::newRow("three ties with skipping")
        << two << QStringList{"1|50,50", "1|60,40", "1|40,60", "1|40,40"} << kBands << "S"
        << QStringList{"50 50|100|100|50.00|1|C|50", "60 40|100|100|50.00|1|C|40", "40 60|100|100|50.00|1|C|40", "40 40|80|80|40.00|4|C|40"};
    QTest::newRow("absent for rank: no rank, others not shifted")
        << two << QStringList{"1|A,90", "1|50,50", "1|40,40"} << kBands << ""
        << QStringList{"A! 90|90|90|45.00||C|90", "50 50|100|100|50.00|1|C|50", "40 40|80|80|40.00|2|C|40"};
    QTest::newRow("absent or failing only where not taken for rank")
        << withArt << QStringList{"1|70,70,A", "1|70,70,10"} << kBands << ""
        << QStringList{"70 70 A~|140|140|70.00|1|B|70", "70 70 10~|150|140|70.00|1|B|70"};
    QTest::newRow("failing mark stops the rank, keeps the grade")
        << two << QStringList{"1|20,100"} << kBands << ""
        << QStringList{"20! 100|120|120|60.00||E|20"};
    QTest::newRow("pass mark itself passes")
        << two << QStringList{"1|35,35"} << kBands << ""
        << QStringList{"35 35|70|70|35.00|1|C|35"};
    QTest::newRow("fraction compared as whole number, halves to even")
        << two << QStringList{"1|34.5,50", "1|34.6,50"} << kBands << "F"
        << QStringList{"34.50! 50.00|84.50|84.50|42.25||E|34.5", "34.60 50.00|84.60|84.60|42.30|1|E|34.6"};
    QTest::newRow("missing mark row still ranked, maximum still counts")
        << two << QStringList{"1|90,-"} << kBands << ""
        << QStringList{"90 -|90|90|45.00|1|C|90"};
    QTest::newRow("nothing positive: empty totals, lowest band")
        << two << QStringList{"1|0,-", "1|A,A"} << kBands << ""
        << QStringList{"0! -|||||E|0", "A! A!|||||E|0"};
    QTest::newRow("positive only where not taken for rank")
        << withArt << QStringList{"1|-,-,40"} << kBands << ""
        << QStringList{"- - 40~|40|0|0.00||E|0"};
    QTest::newRow("fractions on, rounding off")
        << two << QStringList{"1|45.255,40.5"} << kBands << "F"
        << QStringList{"45.26 40.50|85.76|85.76|42.88|1|C|40.5"};
    QTest::newRow("fractions on, rounding on")
        << two << QStringList{"1|45.5,40.5"} << kBands << "FR"
        << QStringList{"46 40|86|86|43|1|C|40"};
    QTest::newRow("ties found after rounding")
        << two << QStringList{"1|45.5,40", "1|46.5,40"} << kBands << "FR"
        << QStringList{"46 40|86|86|43|1|C|40", "46 40|86|86|43|1|C|40"};
    QTest::newRow("single band: only its own average fails")
        << two << QStringList{"1|10,0"} << QStringList{"1:0:0:P"} << ""
        << QStringList{"10 0!|10|10|5.00||P|0"};
    QTest::newRow("no band of the division: no grade")
        << two << QStringList{"2|90,90"} << kBands << ""
        << QStringList{"90 90|180|180|90.00|1||90"};
    QTest::newRow("bands of each division apply to its own students")
        << two << QStringList{"1|90,90", "2|90,90"} << (kBands + QStringList{"2:0:0:Z", "2:50:50:Y"}) << ""
        << QStringList{"90 90|180|180|90.00|1|A|90", "90 90|180|180|90.00|1|Y|90"};
    QTest::newRow("lowest mark keeps a high average from the top grade")
        << two << QStringList{"1|100,62"} << kBands << ""
        << QStringList{"100 62|162|162|81.00|1|B|62"};
    QTest::newRow("no subject taken for rank")
        << QStringList{"3:ART:No:50"} << QStringList{"1|40"} << kBands << ""
        << QStringList{"40~|40|0|0.00||E|0"};
    // clang-format on
}

void tst_ranklist::calculate()
{
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, students);
    QFETCH(QStringList, bandSpecs);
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
            if (values[k] == QLatin1String("-"))
                continue;
            const bool absent = values[k] == QLatin1String("A");
            marks.insert(QStringLiteral("%1/%2").arg(s.studentCode).arg(rows[k].subjectCode),
                         {absent ? 0.0 : values[k].toDouble(), !absent});
        }
    }
    RankOptions options;
    options.fractionMarks = flags.contains(QLatin1Char('F'));
    options.roundedMarks = flags.contains(QLatin1Char('R'));
    options.rankSkipping = flags.contains(QLatin1Char('S'));
    const MarkLookup lookup = [&](const Student &s, int subject) -> std::optional<Mark> {
        const QString key = QStringLiteral("%1/%2").arg(s.studentCode).arg(subject);
        return marks.contains(key) ? std::optional<Mark>(marks.value(key)) : std::nullopt;
    };

    const RankList result = CalculateRank(list, rows, lookup, bands(bandSpecs), options);
    QStringList got;
    for (const RankRow &row : result.rows) {
        QStringList cells;
        for (const MarkCell &cell : row.marks)
            cells << cellCode(cell);
        got << QStringList{cells.join(QLatin1Char(' ')), row.total, row.rankTotal, row.average,
                           row.rank, row.grade, row.minMarks}
                   .join(QLatin1Char('|'));
    }
    QCOMPARE(got, expected);
}

void tst_ranklist::sharedSubjectGetsOneColumn()
{
    // Two divisions allot MAT; the first row in SlNo order places it.
    double maximum = -1;
    const QList<SubjectColumn> columns = SubjectColumns(
        subjectRows({"1:MAT:Yes:100", "1:MAT:Yes:80", "2:ENG:Yes:50", "3:ART:No:40", "4:PT:Opt:30"}),
        &maximum);
    QCOMPARE(columns.size(), 4);
    QCOMPARE(columns[0].shortName, QString("MAT"));
    QVERIFY(columns[2].notForRank);
    QVERIFY(!columns[3].notForRank); // neither Yes nor No: not coloured, not in the maximum
    QCOMPARE(maximum, 150.0);
}

void tst_ranklist::failsMark_data()
{
    QTest::addColumn<QStringList>("bandSpecs");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("fails");
    // clang-format off
    QTest::newRow("below pass")        << kBands << 34 << true;
    QTest::newRow("at pass")           << kBands << 35 << false;
    QTest::newRow("zero, lowest at 0") << kBands << 0 << true;
    QTest::newRow("lowest not at 0")   << QStringList{"1:10:0:E", "1:35:35:C"} << 10 << true;
    QTest::newRow("single band")       << QStringList{"1:0:0:E"} << 20 << false;
    QTest::newRow("no bands, zero")    << QStringList{} << 0 << true;
    // clang-format on
}

void tst_ranklist::failsMark()
{
    QFETCH(QStringList, bandSpecs);
    QFETCH(int, mark);
    QFETCH(bool, fails);
    QCOMPARE(FailsMark(mark, bands(bandSpecs)), fails);
}

void tst_ranklist::resultRowsCarryFailAndUnranked()
{
    const QList<SubjectRow> rows = subjectRows({"1:MAT:Yes:100", "2:ENG:Yes:100", "3:ART:No:50"});
    QList<Student> students{{7, "  Asha ", "VII", "A", 1, "AD7"}, {8, "Bala", "VII", "A", 1, ""},
                            {9, "Chitra", "VII", "A", 1, "AD9"}};
    const MarkLookup lookup = [](const Student &s, int subject) -> std::optional<Mark> {
        if (s.studentCode == 7)
            return subject == 1 ? Mark{0, false} : Mark{60, true};
        if (s.studentCode == 8)
            return subject == 1 ? Mark{20, true} : Mark{70, true};
        if (subject == 2)
            return std::nullopt;
        return subject == 3 ? Mark{0, false} : Mark{0, true};
    };
    const RankList list = CalculateRank(students, rows, lookup, bands(kBands), {});

    const ResultRow absent = ToResultRow(list.rows[0]);
    QCOMPARE(absent.studentName, QString("Asha"));
    QCOMPARE(absent.subjectValues, (QStringList{"FailA", "60", "60"}));
    QCOMPARE(absent.rank, kUnranked);
    QCOMPARE(absent.grade, QString(" "));
    QCOMPARE(absent.total, 120.0);
    QCOMPARE(absent.rankTotal, 60.0);

    const ResultRow failing = ToResultRow(list.rows[1]);
    QCOMPARE(failing.subjectValues, (QStringList{"Fail20", "70", "70"}));
    QCOMPARE(failing.rank, kUnranked);
    QCOMPARE(failing.grade, QString("E")); // average 45, but lowest 20

    const ResultRow nothing = ToResultRow(list.rows[2]);
    QCOMPARE(nothing.subjectValues, (QStringList{"Fail0", "", "A"}));
    QCOMPARE(nothing.total, 0.0);
    QCOMPARE(nothing.average, 0.0);
    QCOMPARE(nothing.rankTotal, 0.0);
    QCOMPARE(nothing.rank, kUnranked);

    const ShownMark shown = ShowStoredMark("FailA");
    QVERIFY(shown.failed && shown.absent);
    QCOMPARE(shown.text, QString("A"));
    QCOMPARE(ShowStoredMark("Fail23").text, QString("23"));
    QVERIFY(!ShowStoredMark("45.50").failed);
}

void tst_ranklist::gradeSummaryCounts()
{
    // The "Average" row and empty rows count nowhere; a graded row without an
    // admission number counts only in the strength.
    const QList<ShownRow> rows{{"Asha", "A1", "A"}, {"Bala", "A2", "B"}, {"Chitra", "A3", ""},
                               {"Devi", "", "A"},   {"Ezhil", "A5", "A"}, {"Average", "", ""},
                               {"", "", ""}};
    const GradeSummary summary = SummariseGrades(rows, {"A", "B", "C"});
    QCOMPARE(summary.strength, 5);
    QCOMPARE(summary.gradeCounts, (QList<int>{2, 1, 0}));
    QCOMPARE(summary.total, 3);
    QCOMPARE(summary.absentees, 1);
}

QTEST_MAIN(tst_ranklist)
#include "tst_ranklist.moc"
