#include "MarkFixture.h"

#include "marks/GradeBandCopyStore.h"

using namespace marks;

// A copy of grade bands goes to every ticked division or to none: bands
// another workstation stored in any ticked division since the list was read
// are not replaced.
class tst_gradebandcopystore : public QObject, public MarkFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startMarks();
        QCOMPARE(addClass(3, "VIII", 3, 3), QString());
    }
    void cleanup() { finishFolder(); }

    void allTickedDivisionsOrNone_data();
    void allTickedDivisionsOrNone();

private:
    // The bands of class VIII for Mid Term as "division/total/subject/grade/status/user;...".
    QString storedBands()
    {
        return m_folder->joinedRows("SELECT DivisionCode || '/' || "
            + TestProgramFolder::realText("TotalAverage") + " || '/' || "
            + TestProgramFolder::realText("SubjectAverage")
            + " || '/' || Grade || '/' || Status || '/' || UserCode FROM RankMaster "
              "WHERE AcademicYearCode = 1 AND ExamCode = 1 AND ClassCode = 3 "
              "ORDER BY DivisionCode, Status");
    }
};

void tst_gradebandcopystore::allTickedDivisionsOrNone_data()
{
    // The ticked divisions of VIII, the one that got a band meanwhile (0 for
    // none), and the bands stored afterwards.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("storedIn");
    QTest::addColumn<QString>("bands");
    const QString meanwhile = "%1/60.0/50.0/P/1/7";
    // clang-format off
    QTest::newRow("none stored")         << QList<int> { 1, 3 } << 0 << "1/90.0/75.5/A/1/4;1/0.0/0.0/F/2/4;3/90.0/75.5/A/1/4;3/0.0/0.0/F/2/4";
    QTest::newRow("first ticked stored") << QList<int> { 1, 3 } << 1 << meanwhile.arg(1);
    QTest::newRow("last ticked stored")  << QList<int> { 1, 3 } << 3 << meanwhile.arg(3);
    QTest::newRow("unticked stored")     << QList<int> { 1 }    << 2 << "1/90.0/75.5/A/1/4;1/0.0/0.0/F/2/4;" + meanwhile.arg(2);
    // clang-format on
}

void tst_gradebandcopystore::allTickedDivisionsOrNone()
{
    QFETCH(QList<int>, ticked);
    QFETCH(int, storedIn);
    QFETCH(QString, bands);
    common::DbResult error;
    const auto listed = classes::ReadCopyTargets(3, GradeBandCopyTargets(1, 1, 3), &error);
    QVERIFY2(listed, qPrintable(error.error()));
    GradeBandTarget target { 1, 1, 3, {} };
    for (const classes::CopyTarget &division : *listed)
        if (ticked.contains(division.divisionCode))
            target.divisions.append(division);
    if (storedIn > 0)
        QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 3, :d, 60, 50, 'P', 1, 7)",
                     vals({ { "d", storedIn } })),
            QString());

    const GradeBandCopy copy
        = CopyGradeBands(target, { { 90, 75.5, "A", 1 }, { 0, 0, "F", 2 } }, 4);

    QVERIFY2(copy.result, qPrintable(copy.result.error()));
    QCOMPARE(copy.bandsStoredMeanwhile, storedIn > 0 && ticked.contains(storedIn));
    QCOMPARE(storedBands(), bands);
}

QTEST_MAIN(tst_gradebandcopystore)
#include "tst_gradebandcopystore.moc"
