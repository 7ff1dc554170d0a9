// On a server every statement is a trip over the network and back: a mark
// set's save goes in the same few round trips whatever its rows. The trips
// are counted from libpq's trace of the connection, so the figure is exact
// on any machine; SQLite has no network and skips.

#include "MarkFixture.h"

#include "common/Sql.h"
#include "common/modScorelens.h"
#include "marks/MarkStore.h"
#include "support/RoundTrips.h"

class tst_settrips : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestProgramFolder::onServer())
            QSKIP("SQLite runs in process: no round trips");
        startMarks();
        for (int code = 1; code <= 40; ++code)
            QCOMPARE(addStudent(code, QStringLiteral("Student %1").arg(code, 2, 10, QChar('0'))),
                QString());
    }
    void cleanup() { finishFolder(); }

    void markSetSaveDoesNotGrowWithItsRows();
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
            rows.append({ code - 1, code, 50 + code + (replace ? 0.25 : 0.5), "P" });
        common::ShownSet shown;
        if (replace) {
            DbResult error;
            const auto read = marks::ReadMarkSetAsShown(gobjConnection(), key, &error);
            if (!read)
                return -1;
            shown = read->shown;
        }
        RoundTrips trips(gobjConnection());
        const marks::MarkSetSave save
            = marks::SaveMarkSet(gobjConnection(), key, rows, replace, 1, shown);
        const int count = trips.count();
        return save.result && !save.refusal ? count : -1;
    }
};

void tst_settrips::markSetSaveDoesNotGrowWithItsRows()
{
    const int few = tripsOfSave(1, 2, false);
    const int many = tripsOfSave(2, 40, false);
    QVERIFY(few > 0);
    QCOMPARE(many, few);
    const int fewAgain = tripsOfSave(1, 2, true);
    const int manyAgain = tripsOfSave(2, 40, true);
    QVERIFY(fewAgain > 0);
    QCOMPARE(manyAgain, fewAgain);
    // The begin and its lock, the allotment, the placements and the set
    // shown read again, the delete, the insert and the commit.
    QCOMPARE(manyAgain, 8);
    // Every mark as it was typed, to the hundredth.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster WHERE ExamCode = 2 AND SubjectCode = 3 "
                   "AND TeacherCode = 1 AND Mark = StudentCode + 50.25"),
        40);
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
        return common::insertRows(gobjConnection(), QStringLiteral("SubjectMaster"),
            { { QStringLiteral("SubjectCode") }, { QStringLiteral("SubjectName") },
                { QStringLiteral("SubjectShortName") }, { QStringLiteral("UserCode") } },
            rows);
    }).error(),
        QString());
    common::Rows stored = common::runOnce(gobjConnection(),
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
