#include "ClassTestHelpers.h"

#include "classes/AllotmentCopyStore.h"

using namespace classes;

// The copy of a subject set replaces the target's set as the list of
// targets read it, or none: a set another workstation stored or changed
// there since is refused; the right it needs follows the set listed, and
// marks stored there meanwhile refuse it.
class tst_allotmentcopystore : public QObject, public ClassFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startFolder();
        QCOMPARE(addClass(1, "X", 2, 1), QString());
        QCOMPARE(addSubject(1, "Maths"), QString());
        QCOMPARE(addSubject(2, "Science"), QString());
        QCOMPARE(addTeacher(1, "Anil"), QString());
    }
    void cleanup() { finishFolder(); }

    void targetAsListed_data();
    void targetAsListed();

private:
    // The target's rows as "subject/teacher/maximum/allowed/rank/order;...".
    QString targetSet()
    {
        return m_folder->joinedRows("SELECT SubjectCode || '/' || TeacherCode || '/' || "
            + TestProgramFolder::realText("MaximumMark") + " || '/' || "
            + TestProgramFolder::realText("MaximumAllowed")
            + " || '/' || TakenForRank || '/' || SlNo FROM ClassSubjectTeacher "
              "WHERE AcademicYearCode = 1 AND ClassCode = 1 AND DivisionCode = 2 ORDER BY SlNo");
    }
};

void tst_allotmentcopystore::targetAsListed_data()
{
    // The rights of the allotment screen ("" for no logins at all), whether
    // X-B held a set when the targets were listed, what another workstation
    // did to X-B since, the refusal (-1: changed meanwhile) and the text of
    // a refused right.
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("setListed");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("rightRefusal");
    const int none = int(AllotmentCopyRefusal::None);
    const int noRight = int(AllotmentCopyRefusal::NoRight);
    const int marks = int(AllotmentCopyRefusal::MarksEntered);
    const QString set = "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 2, 2, 1, 60, 60, 'No', 1)";
    const QString changed = "UPDATE ClassSubjectTeacher SET MaximumAllowed = 50";
    const QString mark = "mark";
    // clang-format off
    QTest::newRow("first set with N")          << "DN" << false << ""      << none    << "";
    QTest::newRow("first set without N")       << "DE" << false << ""      << noRight << "You Have No Privilege To Create New Entry";
    QTest::newRow("listed set without E")      << "DN" << true  << ""      << noRight << "You Have No Privilege To Modify This Entry";
    QTest::newRow("listed set replaced")       << "DE" << true  << ""      << none    << "";
    QTest::newRow("set stored meanwhile")      << "DE" << false << set     << -1      << "";
    QTest::newRow("listed set changed")        << "DE" << true  << changed << -1      << "";
    QTest::newRow("marks meanwhile")           << ""   << true  << mark    << marks   << "";
    // clang-format on
}

void tst_allotmentcopystore::targetAsListed()
{
    QFETCH(QString, rights);
    QFETCH(bool, setListed);
    QFETCH(QString, meanwhile);
    QFETCH(int, refusal);
    QFETCH(QString, rightRefusal);
    if (!rights.isEmpty())
        QCOMPARE(m_folder->addLogin(2, "Clerk", "clerk", { { "frmClassSubjectTeacher", rights } }),
            QString());
    if (setListed)
        QCOMPARE(addAllotmentRow(1, 2, 2, 1, 60, 60, "No", 1), QString());
    common::DbResult error;
    const auto listed = ReadCopyTargets(1, AllotmentCopyTargets(1, 1), &error);
    QVERIFY2(listed, qPrintable(error.error()));
    QCOMPARE(listed->size(), 2);
    const CopyTarget target = listed->at(1);
    QCOMPARE(target.divisionName, QString("B"));
    QCOMPARE(target.storedRows(), setListed ? 1 : 0);
    if (meanwhile == "mark") {
        QCOMPARE(addStudentIn(1, 1, 2), QString());
        QCOMPARE(addMark(1, 1, 2, 2, 40), QString());
    } else if (!meanwhile.isEmpty()) {
        QCOMPARE(exec(meanwhile), QString());
    }
    const QString before = targetSet();
    // As the copy grid hands them over: the subject rows, then its empty row.
    const QList<AllotmentRow> rows {
        { "Maths", "Anil", "100", "90", "Yes", "1", "1", "1" },
        { "Science", "Anil", "50", "50", "No", "2", "2", "1" },
        {},
    };

    const AllotmentCopyOutcome outcome = CopyAllotment(1, 1, target, rows);

    if (refusal < 0) {
        QVERIFY(outcome.result.isChangedMeanwhile());
        QCOMPARE(outcome.result.error(),
            QString("The allotted subjects were changed on another workstation since they were "
                    "shown. Nothing is saved; view them again."));
    } else {
        QVERIFY2(outcome.result, qPrintable(outcome.result.error()));
        QCOMPARE(int(outcome.refusal), refusal);
    }
    QCOMPARE(outcome.rightRefusal, rightRefusal);
    QCOMPARE(targetSet(),
        refusal == int(AllotmentCopyRefusal::None)
            ? QString("1/1/100.0/90.0/Yes/1;2/1/50.0/50.0/No/2")
            : before);
}

QTEST_MAIN(tst_allotmentcopystore)
#include "tst_allotmentcopystore.moc"
