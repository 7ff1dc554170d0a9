// The student stores on their own: what their writes check again inside the
// write transaction, for rows that changed after the screen's own checks
// had passed, which no screen lets happen in between.

#include "StudentFixture.h"

#include "common/modScorelens.h"
#include "students/RelievingStore.h"
#include "students/StudentStore.h"

using students::PlacementLock;

// Calls the student stores directly, without any screen: rows are changed with m_folder->exec()
// first, then the result of SavePlacement, DeletePlacement or SaveRelieving is checked together
// with what is stored afterwards.
class tst_studentstore : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init() { startFolder(); }
    void cleanup() { finishFolder(); }

    void placementWriteRechecksTheLocks_data();
    void placementWriteRechecksTheLocks();
    void relievingSaveIsAllOrNothing_data();
    void relievingSaveIsAllOrNothing();

private:
    // Class and division joined by '/', as in "1/2"; the data rows expect an empty string when the
    // student has no row for the year.
    QString placement(int student, int year = 1)
    {
        return m_folder
            ->scalar("SELECT ClassCode || '/' || DivisionCode FROM StudentClassDivision "
                     "WHERE StudentCode = :s AND AcademicYearCode = :y",
                vals({ { "s", student }, { "y", year } }))
            .toString();
    }
    // The student's TCNo; the data rows expect an empty string when it is empty or the student row
    // is gone.
    QString relieving(int student)
    {
        return m_folder
            ->scalar(
                "SELECT TCNo FROM StudentMaster WHERE StudentCode = :s", vals({ { "s", student } }))
            .toString();
    }
};

// Each row runs its statements on student 1, placed in class 1 division 1 of year 1, then edits
// that row to division 2 or deletes it; lock is the one lock the write must report.
void tst_studentstore::placementWriteRechecksTheLocks_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QStringList>("meanwhile"); // after the screen's checks, before the write
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("vanished"); // refused as a row deleted meanwhile
    QTest::addColumn<QString>("after"); // the student's placement of the year after the write

    const QString year3 = QStringLiteral("INSERT INTO AcademicYearSetup VALUES (3, 2027, 2028, "
                                         "'2027-06-01', '2028-03-31', 'N', 'N', 0)");
    const QString later
        = QStringLiteral("INSERT INTO StudentClassDivision VALUES (1, 3, 2, 1, 'Y', 0)");
    // No WHERE clause is needed, as student 1 is the only student.
    const QString relieved = QStringLiteral("UPDATE StudentMaster SET TCNo = 'TC-1'");
    const QStringList marks { QStringLiteral("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 0)"),
        QStringLiteral("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)"),
        QStringLiteral("INSERT INTO MarkMaster VALUES (1, 1, 1, 1, 1, 1, 40, 'P', 0, 0)") };
    // Removes the placement the write is meant to change, for the row expected to vanish.
    const QString gone = QStringLiteral("DELETE FROM StudentClassDivision");
    const int none = int(PlacementLock::None);
    // clang-format off
    QTest::newRow("edit: free") << false << QStringList() << none << false << "1/2";
    QTest::newRow("edit: relieved") << false << QStringList{ relieved } << int(PlacementLock::Relieved) << false << "1/1";
    QTest::newRow("edit: placed later") << false << QStringList{ year3, later } << int(PlacementLock::PlacedLater) << false << "1/1";
    QTest::newRow("edit: marks") << false << marks << int(PlacementLock::MarksEntered) << false << "1/1";
    // When two locks hold, one is reported: Relieved ahead of MarksEntered here, PlacedLater ahead
    // of MarksEntered for the delete below.
    QTest::newRow("edit: relieved and marks, relieved first") << false << (QStringList{ relieved } + marks) << int(PlacementLock::Relieved) << false << "1/1";
    // A missing row is not a lock: lock stays None and the result carries the deleted-row error
    // instead.
    QTest::newRow("edit: placement deleted") << false << QStringList{ gone } << none << true << "";
    QTest::newRow("delete: free") << true << QStringList() << none << false << "";
    QTest::newRow("delete: placed later and marks, later first") << true << (QStringList{ year3, later } + marks) << int(PlacementLock::PlacedLater) << false << "1/1";
    QTest::newRow("delete: marks") << true << marks << int(PlacementLock::MarksEntered) << false << "1/1";
    // clang-format on
}

void tst_studentstore::placementWriteRechecksTheLocks()
{
    QFETCH(bool, deleting);
    QFETCH(QStringList, meanwhile);
    QFETCH(int, lock);
    QFETCH(bool, vanished);
    QFETCH(QString, after);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    for (const QString &sql : meanwhile)
        QVERIFY2(m_folder->exec(sql).isEmpty(), qPrintable(sql));

    // The edit moves student 1 of year 1 to class 1 division 2 with user 7; the delete names the
    // same student and year.
    students::Placement moved;
    moved.studentCode = 1;
    moved.academicYear = 1;
    moved.classCode = 1;
    moved.divisionCode = 2;
    moved.userCode = 7;
    const students::PlacementWrite write
        = deleting ? students::DeletePlacement(1, 1) : students::SavePlacement(moved, true);
    // begun is expected in every row, the refused ones included.
    QVERIFY(write.begun);
    QCOMPARE(int(write.lock), lock);
    QCOMPARE(bool(write.result), !vanished);
    if (vanished)
        QCOMPARE(write.result.error(), QString::fromLatin1(common::kMasterDataDeleted));
    // A lock leaves the placement at "1/1" and a deleted row leaves none; only the two free rows
    // change it.
    QCOMPARE(placement(1), after);
}

void tst_studentstore::relievingSaveIsAllOrNothing_data()
{
    QTest::addColumn<bool>("targetDeleted"); // the student the entry moves to, meanwhile
    QTest::addColumn<QString>("pickedAfter");
    QTest::addColumn<QString>("targetAfter");
    // Student 1's TC-1 entry moves to student 2 as TC-9, emptying student 1's.
    QTest::newRow("moved") << false << ""
                           << "TC-9";
    QTest::newRow("moved onto a student deleted meanwhile") << true << "TC-1"
                                                            << "";
}

void tst_studentstore::relievingSaveIsAllOrNothing()
{
    QFETCH(bool, targetDeleted);
    QFETCH(QString, pickedAfter);
    QFETCH(QString, targetAfter);
    QVERIFY(addStudent(1, 1, "1", "Anu", "TC-1").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    // Student 2 is deleted after being added, so the entry's target is gone when SaveRelieving
    // runs.
    if (targetDeleted)
        QVERIFY(m_folder->exec("DELETE FROM StudentMaster WHERE StudentCode = 2").isEmpty());

    students::RelievingEntry entry;
    entry.studentCode = 2;
    entry.pickedStudent = 1;
    entry.relievingDate = QDate(2026, 12, 1);
    entry.reason = QStringLiteral("Moved");
    entry.tcNo = QStringLiteral("TC-9");
    entry.tcDate = QDate(2026, 12, 2);
    const common::DbResult result = students::SaveRelieving(entry);
    // Only the deleted target makes the save fail, with the same deleted-row error as the
    // placement write.
    QCOMPARE(bool(result), !targetDeleted);
    if (targetDeleted)
        QCOMPARE(result.error(), QString::fromLatin1(common::kMasterDataDeleted));
    // A refused save leaves the picked student's entry as it was.
    QCOMPARE(relieving(1), pickedAfter);
    QCOMPARE(relieving(2), targetAfter);
}

QTEST_MAIN(tst_studentstore)
#include "tst_studentstore.moc"
