#include "ClassTestHelpers.h"

#include "classes/AllotmentCopyStore.h"

using namespace classes;

// The copy of a subject set judges the target as it is at the write, not as
// the screen's list showed it: a set or marks stored there meanwhile change
// the right it needs, or refuse it.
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

    void targetAsStoredAtTheWrite_data();
    void targetAsStoredAtTheWrite();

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

void tst_allotmentcopystore::targetAsStoredAtTheWrite_data()
{
    // The rights of the allotment screen ("" for no logins at all), whether
    // X-B got a set and a mark meanwhile, the refusal and the text it carries.
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("setMeanwhile");
    QTest::addColumn<bool>("markMeanwhile");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("rightRefusal");
    const int none = int(AllotmentCopyRefusal::None);
    const int noRight = int(AllotmentCopyRefusal::NoRight);
    const int marks = int(AllotmentCopyRefusal::MarksEntered);
    // clang-format off
    QTest::newRow("first set with N")         << "DN" << false << false << none << "";
    QTest::newRow("set meanwhile needs E")    << "DN" << true  << false << noRight << "You Have No Privilege To Modify This Entry";
    QTest::newRow("set meanwhile replaced")   << "DE" << true  << false << none << "";
    QTest::newRow("marks meanwhile")          << ""   << true  << true  << marks << "";
    // clang-format on
}

void tst_allotmentcopystore::targetAsStoredAtTheWrite()
{
    QFETCH(QString, rights);
    QFETCH(bool, setMeanwhile);
    QFETCH(bool, markMeanwhile);
    QFETCH(int, refusal);
    QFETCH(QString, rightRefusal);
    if (!rights.isEmpty())
        QCOMPARE(m_folder->addLogin(2, "Clerk", "clerk", { { "frmClassSubjectTeacher", rights } }),
            QString());
    if (setMeanwhile)
        QCOMPARE(addAllotmentRow(1, 2, 2, 1, 60, 60, "No", 1), QString());
    if (markMeanwhile) {
        QCOMPARE(addStudentIn(1, 1, 2), QString());
        QCOMPARE(addMark(1, 1, 2, 2, 40), QString());
    }
    const QString before = targetSet();
    // As the copy grid hands them over: the subject rows, then its empty row.
    const QList<AllotmentRow> rows {
        { "Maths", "Anil", "100", "90", "Yes", "1", "1", "1" },
        { "Science", "Anil", "50", "50", "No", "2", "2", "1" },
        {},
    };

    const AllotmentCopyOutcome outcome = CopyAllotment({ 1, 2, 1 }, rows);

    QVERIFY2(outcome.result, qPrintable(outcome.result.error()));
    QCOMPARE(int(outcome.refusal), refusal);
    QCOMPARE(outcome.rightRefusal, rightRefusal);
    QCOMPARE(targetSet(),
        refusal == int(AllotmentCopyRefusal::None)
            ? QString("1/1/100.0/90.0/Yes/1;2/1/50.0/50.0/No/2")
            : before);
}

QTEST_MAIN(tst_allotmentcopystore)
#include "tst_allotmentcopystore.moc"
