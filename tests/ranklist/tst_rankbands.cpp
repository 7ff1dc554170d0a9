// The rank list over grade bands that share a subject average (a school that
// grades by the total average alone leaves every subject average at 0): the
// pass mark, the lowest band and each student's grade come from the bands in
// their rising order, as saved, shown in the grade order and counted in the
// summary.

#include "classes/ClassTestHelpers.h"

#include "ranklist/RankForms.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

// One band as "grade:totalAverage:subjectAverage", in the order the grade
// band screen holds them: the highest band first, as Status counts.
using Bands = QStringList;

} // namespace

class tst_rankbands : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sharedSubjectAverage_data();
    void sharedSubjectAverage();

private:
    QStringList shownColumn(int column) const;
};

void tst_rankbands::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
}

void tst_rankbands::cleanup()
{
    finishFolder();
}

// The shown students' texts of a column of the list, down to the blank row
// before the averages.
QStringList tst_rankbands::shownColumn(int column) const
{
    QStringList out;
    const QStringList names = this->column("msgDisplayDetails", 0);
    for (int r = 1; r < names.size() && !names.at(r).isEmpty(); ++r)
        out << cell("msgDisplayDetails", r, column);
    return out;
}

void tst_rankbands::sharedSubjectAverage_data()
{
    QTest::addColumn<Bands>("bands");
    // Per student (Anil, Beena, Chacko, Devi, Elias): "rank/grade", the rank
    // empty when unranked.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("gradeOrder");
    QTest::addColumn<QStringList>("counts"); // grade=count, highest band first

    // clang-format off
    // Every subject average 0: 75 is a top mark, not the lowest band's;
    // 34 is below the pass mark of 35.
    QTest::newRow("every subject average 0")
        << Bands{ "A:75:0", "B:60:0", "C:50:0", "D:35:0", "F:0:0" }
        << QStringList{ "1/A", "2/B", "3/C", "/B", "4/D" }
        << QStringList{ "Anil", "Beena", "Devi", "Chacko", "Elias" }
        << QStringList{ "A=1", "B=2", "C=1", "D=1", "F=0" };
    // The two top bands share 40, the two lowest 0: a lowest mark of 75
    // meets A, and 35 is the pass mark, not the lowest band's mark.
    QTest::newRow("bands sharing a subject average among others")
        << Bands{ "A:75:40", "B:60:40", "C:50:35", "D:35:0", "F:0:0" }
        << QStringList{ "1/A", "2/B", "3/C", "/D", "4/D" }
        << QStringList{ "Anil", "Beena", "Chacko", "Elias", "Devi" }
        << QStringList{ "A=1", "B=1", "C=1", "D=2", "F=0" };
    // clang-format on
}

void tst_rankbands::sharedSubjectAverage()
{
    QFETCH(Bands, bands);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, gradeOrder);
    QFETCH(QStringList, counts);

    QCOMPARE(addClass(1, "VII", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "English"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 0, 100, 100, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 0, 100, 100, "Yes", 2), QString());
    for (int i = 0; i < bands.size(); ++i) {
        const QStringList band = bands.at(i).split(':');
        QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 1, 1, :t, :s, :g, :st, NULL)",
                     vals({ { "t", band[1].toDouble() }, { "s", band[2].toDouble() },
                         { "g", band[0] }, { "st", i + 1 } })),
            QString());
    }
    const struct
    {
        const char *name;
        int marks[2];
    } students[] = { { "Anil", { 75, 80 } }, { "Beena", { 60, 66 } }, { "Chacko", { 50, 52 } },
        { "Devi", { 34, 90 } }, { "Elias", { 35, 40 } } };
    int code = 0;
    for (const auto &student : students) {
        ++code;
        QCOMPARE(addStudentIn(code, 1, 1), QString());
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = :s",
                     vals({ { "n", student.name }, { "s", code } })),
            QString());
        for (int k = 0; k < 2; ++k)
            QCOMPARE(addMark(code, 1, 1, k + 1, student.marks[k]), QString());
    }

    QVERIFY(open("frmRankCalculation"));
    m_ui.pick("Cboexamname", "Terminal");
    m_ui.pick("cboClass", "VII");
    m_ui.child<QListWidget>("Lstdivision")->item(0)->setCheckState(Qt::Checked);
    settle();
    m_ui.click("cmdUpdate");
    QVERIFY(texts().isEmpty());
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));

    // As saved, which the rank cards show.
    QStringList saved;
    QSqlQuery query(common::gobjConnection());
    QVERIFY(query.exec("SELECT Rank, Grade FROM TempRankTotal WHERE AcademicYearCode = 1 AND "
                       "ExamCode = 1 AND ClassCode = 1 ORDER BY StudentCode"));
    while (query.next()) {
        const qint64 rank = query.value(0).toLongLong();
        saved << (rank == 999999999 ? QString() : QString::number(rank)) + '/'
                + query.value(1).toString();
    }
    QCOMPARE(saved, stored);

    // The grade order groups the students under those grades, highest band
    // first, and the summary counts them.
    m_ui.child<QRadioButton>("optGradeOrder")->click();
    settle();
    QCOMPARE(shownColumn(0), gradeOrder);
    QStringList counted;
    auto *summary = m_ui.child<QTableWidget>("msgGrade");
    for (int r = 1; r < summary->rowCount() && !cell("msgGrade", r, 3).isEmpty(); ++r)
        counted << cell("msgGrade", r, 3) + '=' + cell("msgGrade", r, 2);
    QCOMPARE(counted, counts);
}

QTEST_MAIN(tst_rankbands)
#include "tst_rankbands.moc"
