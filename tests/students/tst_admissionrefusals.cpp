// A placement or an optional admission number that another workstation
// stores after the screen's own checks, just before the write: the database
// refuses the second one, the user is told in the screen's words for a
// duplicate, nothing is written and what was typed stays on the screen.

#include "StudentFixture.h"

#include "students/AdmissionForms.h"

#include <QLineEdit>
#include <QTableWidget>

class tst_admissionrefusals : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init() { startAdmissions(); }
    void cleanup()
    {
        screenkit::UnloadAllForms();
        finishFolder();
    }

    void placementStoredMeanwhile();
    void optionalNumberTakenMeanwhile();

private:
    // The other workstation's statement runs just before the screen's own
    // write of `table`, when `condition` holds (its own write does not set
    // it off again).
    void meanwhile(const QString &event, const QString &table, const QString &statement,
        const QString &condition)
    {
        m_table = table;
        QCOMPARE(m_folder->addTrigger("meanwhile", event, table, statement, condition), QString());
    }
    void saveRefusedWith(const QString &message)
    {
        m_folder->messages.clear();
        m_ui.click("cmdSave");
        QCOMPARE(m_folder->dropTrigger("meanwhile", m_table), QString());
        QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
        QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
        QVERIFY(m_ui.enabled("cmdSave"));
    }
    QStringList optionalNumbers() const { return gridColumn(3); }

    QString m_table;
};

void tst_admissionrefusals::placementStoredMeanwhile()
{
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(open(QStringLiteral("frmMasStudentAdmissionEntry")));
    m_ui.click("cmdNew");
    m_ui.pick("dbcAdmissionNo", "1");
    m_ui.pick("dbcClass", "X");
    m_ui.pick("dbcDivision", "B");
    meanwhile("BEFORE INSERT", "StudentClassDivision",
        "INSERT INTO StudentClassDivision VALUES (1, 1, 1, 1, 'Y', 0)", "NEW.DivisionCode <> 1");

    saveRefusedWith("Admission Already Made");
    QCOMPARE(count("SELECT count(*) FROM StudentClassDivision"), 0);
    QCOMPARE(m_ui.child<QComboBox>("dbcDivision")->currentText(), QStringLiteral("B"));
}

void tst_admissionrefusals::optionalNumberTakenMeanwhile()
{
    QVERIFY(addStudent(1, 11, "11", "Anu").isEmpty());
    QVERIFY(addStudent(2, 12, "12", "Bala").isEmpty());
    QVERIFY(addStudent(3, 13, "13", "Other Class").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    QVERIFY(place(3, 1, 2, 1).isEmpty());
    QVERIFY(open(QStringLiteral("frmMasOptionalAdmissionNoChange")));
    m_ui.click("cmdEdit");
    m_ui.pick("dbcClass", "X");
    m_ui.pick("dbcDivision", "A");
    m_ui.child<QWidget>("cmdCancel")->setFocus();
    settle();
    clickCell(1, 3);
    auto *editor = m_ui.child<QLineEdit>("txtOptionalAdmissionNo");
    editor->setText("77");
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    QCOMPARE(optionalNumbers().mid(0, 2), QStringList({ "11", "77" }));
    meanwhile("BEFORE UPDATE", "StudentMaster",
        "UPDATE StudentMaster SET OptionalAdmissionNo = '77' WHERE StudentCode = 3",
        "NEW.StudentCode <> 3");

    saveRefusedWith("Optional Admission No. Already Exists");
    QCOMPARE(m_folder
                 ->scalar("SELECT " + TestProgramFolder::joined("OptionalAdmissionNo")
                     + " FROM (SELECT OptionalAdmissionNo FROM StudentMaster "
                       "ORDER BY StudentCode) AS numbers")
                 .toString(),
        QStringLiteral("11,12,13"));
    QCOMPARE(optionalNumbers().mid(0, 2), QStringList({ "11", "77" }));
}

QTEST_MAIN(tst_admissionrefusals)
#include "tst_admissionrefusals.moc"
