// On a server every statement is a trip over the network and back: a mark
// set's save goes in the same few round trips whatever its rows. The trips
// are counted from libpq's trace of the connection, so the figure is exact
// on any machine; SQLite has no network and skips.

#include "MarkFixture.h"

#include "classes/AllotmentStore.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "marks/GradeBandStore.h"
#include "marks/MarkStore.h"
#include "students/PlacementStore.h"
#include "support/RoundTrips.h"

#include <tuple>

class tst_settrips : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestProgramFolder::onServer())
            QSKIP("SQLite runs in process: no round trips");
        startMarks();
        for (int code = 1; code <= 80; ++code)
            QCOMPARE(addStudent(code, QStringLiteral("Student %1").arg(code, 2, 10, QChar('0'))),
                QString());
    }
    void cleanup() { finishFolder(); }

    void markSetSaveDoesNotGrowWithItsRows();
    void gradeBandSaveDoesNotGrowWithItsBands();
    void allotmentSaveDoesNotGrowWithItsSubjects();
    void promotionSaveDoesNotGrowWithItsStudents();
    void valuesGoInAsTyped();

private:
    // Saves X-A's English of `exam` for the first `students` students and
    // returns the round trips of the save: new, or over the stored set as
    // shown.
    int tripsOfSave(int exam, int students, bool replace)
    {
        marks::MarkSetKey key;
        key.academicYear = 1;
        key.examCode = exam;
        key.classCode = 1;
        key.divisionCode = 1;
        key.bySubject = true;
        key.chosenCode = 3;
        QList<marks::MarkSetRow> rows;
        for (int code = 1; code <= students; ++code)
            rows.append({ code - 1, code, 50 + code % 50 + (replace ? 0.25 : 0.5), "P" });
        common::ShownSet shown;
        if (replace) {
            common::DbResult error;
            const auto read = marks::ReadMarkSetAsShown(common::gobjConnection(), key, &error);
            if (!read)
                return -1;
            shown = read->shown;
        }
        RoundTrips trips(common::gobjConnection());
        const marks::MarkSetSave save
            = marks::SaveMarkSet(common::gobjConnection(), key, rows, replace, 1, shown);
        const int count = trips.count();
        return save.result && !save.refusal ? count : -1;
    }
};

void tst_settrips::markSetSaveDoesNotGrowWithItsRows()
{
    QCOMPARE(addExam(3, "Final", 3), QString());
    const int few = tripsOfSave(1, 2, false);
    const int many = tripsOfSave(2, 40, false);
    const int most = tripsOfSave(3, 80, false);
    QVERIFY(few > 0);
    QCOMPARE(many, few);
    QCOMPARE(most, few);
    const int fewAgain = tripsOfSave(1, 2, true);
    const int manyAgain = tripsOfSave(2, 40, true);
    const int mostAgain = tripsOfSave(3, 80, true);
    QVERIFY(fewAgain > 0);
    QCOMPARE(manyAgain, fewAgain);
    QCOMPARE(mostAgain, fewAgain);
    // The begin and its lock, the allotment, the placements and the set
    // shown read again, the delete, the insert and the commit.
    QCOMPARE(manyAgain, 8);
    // Every mark as it was typed, to the hundredth.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster WHERE ExamCode = 2 AND SubjectCode = 3 "
                   "AND TeacherCode = 1 AND Mark = StudentCode + 50.25"),
        40);
}

// A division's grade bands for an exam: a new set, then the set replaced.
void tst_settrips::gradeBandSaveDoesNotGrowWithItsBands()
{
    QList<int> trips;
    for (bool replace : { false, true }) {
        for (int division : { 1, 2 }) {
            const marks::GradeBandSet set { 1, 1, 1, division };
            QList<marks::GradeBand> bands;
            const int size = division == 1 ? 2 : 10;
            for (int b = 0; b < size; ++b)
                bands.append(
                    { double(90 - 10 * b), double(90 - 10 * b), QString(QChar(u'A' + b)), b + 1 });
            common::ShownSet shown;
            if (replace) {
                common::DbResult error;
                QVERIFY2(marks::LoadGradeBands(set, &error, &shown), qPrintable(error.error()));
            }
            RoundTrips counted(common::gobjConnection());
            const marks::GradeBandWrite write = marks::SaveGradeBands(set, bands, replace, shown);
            trips << counted.count();
            QVERIFY2(write.result && !write.marksStored, qPrintable(write.result.error()));
        }
    }
    QCOMPARE(count("SELECT count(*) FROM RankMaster WHERE ExamCode = 1"), 12);
    // New: the begin and its lock, the insert and the commit; replaced: the
    // marks counted, the set shown read again and the delete, besides.
    QCOMPARE(trips, (QList<int> { 4, 4, 7, 7 }));
}

// A division's allotment: a new set, then the set edited.
void tst_settrips::allotmentSaveDoesNotGrowWithItsSubjects()
{
    for (int code = 4; code <= 20; ++code)
        QCOMPARE(
            addSubject(code, QStringLiteral("%1 Arts").arg(code, 3, 10, QChar('0'))), QString());
    QList<int> trips;
    for (bool editing : { false, true }) {
        // X-B with two subjects, IX-A with twenty.
        for (const classes::AllotmentSet &set :
            { classes::AllotmentSet { 1, 2, 1 }, classes::AllotmentSet { 2, 1, 1 } }) {
            QList<classes::AllotmentRow> rows;
            const int size = set.classCode == 1 ? 2 : 20;
            for (int subject = 1; subject <= size; ++subject)
                rows.append({ QStringLiteral("Subject %1").arg(subject), QStringLiteral("Anil"),
                    "100", editing ? "90" : "100", "Yes", QString::number(subject),
                    QString::number(subject), "1" });
            common::ShownSet shown;
            if (editing) {
                common::DbResult error;
                const auto read = classes::ReadShownAllotment(set, &error);
                QVERIFY2(read, qPrintable(error.error()));
                shown = *read;
            }
            RoundTrips counted(common::gobjConnection());
            const classes::AllotmentSaveOutcome saved
                = classes::SaveAllotment(set, editing, rows, shown);
            trips << counted.count();
            QVERIFY2(saved.result && saved.refusal == classes::AllotmentSaveRefusal::None,
                qPrintable(saved.result.error()));
        }
    }
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE MaximumAllowed = 90"), 22);
    // New: the begin and its lock, the set counted, the subjects with marks
    // and their highest marks, the insert and the commit; edited: the set
    // shown read again in place of the count, and the delete, besides.
    QCOMPARE(trips, (QList<int> { 6, 6, 7, 7 }));
}

// The next year's roster of a division: students moved in.
void tst_settrips::promotionSaveDoesNotGrowWithItsStudents()
{
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES "
                  "(2, 2027, 2028, '2027-06-01', '2028-03-31', 'N', 'N', 0)"),
        QString());
    QList<int> trips;
    // Two of X-A into IX-A, the other 78 into X-B.
    for (const auto &[first, last, toClass, toDivision] :
        { std::tuple { 1, 2, 2, 1 }, std::tuple { 3, 80, 1, 2 } }) {
        students::PromotionRoster roster;
        roster.fromYear = 1;
        roster.toYear = 2;
        roster.fromClass = 1;
        roster.fromDivision = 1;
        roster.toClass = toClass;
        roster.toDivision = toDivision;
        roster.userCode = 1;
        for (long code = first; code <= last; ++code)
            roster.movedIn.append(code);
        RoundTrips counted(common::gobjConnection());
        const students::RosterSave saved = students::SavePromotionRoster(roster);
        trips << counted.count();
        QVERIFY2(saved.result && saved.refusal == students::RosterRefusal::None,
            qPrintable(saved.result.error()));
    }
    QCOMPARE(count("SELECT count(*) FROM StudentClassDivision WHERE AcademicYearCode = 2"), 80);
    // The begin and its lock, the checks' three reads in one, the From
    // placements left, the new placements and the commit.
    QCOMPARE(trips, (QList<int> { 6, 6 }));
}

// The values sent apart from the statement arrive as typed: apostrophes,
// backslashes, a colon or a question mark in a text are never taken for the
// statement's own, and a text that looks like a placeholder stays a text.
void tst_settrips::valuesGoInAsTyped()
{
    const QStringList names { "O'Neil", "back\\slash", ":name", "what?", "a '' b", "x::y" };
    QList<QVariantList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows.append({ 10 + i, names.at(i), QStringLiteral("S%1").arg(i), 1 });
    QCOMPARE(common::inWriteTransaction([&] {
        return common::insertRows(common::gobjConnection(), QStringLiteral("SubjectMaster"),
            { { QStringLiteral("SubjectCode") }, { QStringLiteral("SubjectName") },
                { QStringLiteral("SubjectShortName") }, { QStringLiteral("UserCode") } },
            rows);
    }).error(),
        QString());
    common::Rows stored = common::runOnce(common::gobjConnection(),
        "SELECT SubjectName FROM SubjectMaster WHERE SubjectCode >= :first "
        "AND SubjectName <> ':first' ORDER BY SubjectCode",
        QVariantMap { { "first", 10 } });
    QStringList read;
    while (stored.next())
        read << stored.value(0).toString();
    QVERIFY(stored);
    QCOMPARE(read, names);
}

QTEST_MAIN(tst_settrips)
#include "tst_settrips.moc"
