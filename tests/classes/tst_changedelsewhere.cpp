// Screens that save or delete a stored set whole, while another workstation
// (a connection of its own) changed the same set after it was shown: the
// save is refused in the program's words and writes nothing, so that a row
// the screen never showed is not deleted and a value the clerk never changed
// is not put back (a blocked login unblocked among them). The promotion's
// one placement per year tells a placement made meanwhile in its own words.

#include "ClassTestHelpers.h"

#include "security/SecurityForms.h"
#include "students/AdmissionForms.h"
#include "students/StudentForms.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Name of the second connection: init opens it, meanwhile() runs the other workstation's
// statements on it, and cleanup closes and removes it, so those writes come from a connection the
// screens do not share.
const char kOtherWorkstation[] = "otherWorkstation";

// Builds the refusal text the screens show; for example, changedText("classes and divisions")
// gives "The classes and divisions were changed on another workstation since they were shown.
// Nothing is saved; view them again."
QString changedText(const QString &what)
{
    return QStringLiteral("The %1 were changed on another workstation since they were shown. "
                          "Nothing is saved; view them again.")
        .arg(what);
}

} // namespace

// Each data row shows a stored set on a screen, lets the other connection change it, then has the
// clerk save or delete. The test passes only if the screen refuses with the expected words and the
// read-back rows still hold what the other connection left.
class tst_changedelsewhere : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveOverSetChangedElsewhereIsRefused_data();
    void saveOverSetChangedElsewhereIsRefused();

private:
    // Shows the stored set on the screen, in Edit where the case saves.
    void show(const QString &screen);
    // What the clerk does on the screen, then Save or Delete.
    void act(const QString &screen, const QString &change);
    // Runs the other workstation's statements on its own connection.
    QString meanwhile(const QStringList &statements) const
    {
        // Runs the statements in order and stops at the first one that fails. It returns that
        // statement with the driver's error, so a broken fixture names its own line.
        QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(kOtherWorkstation)));
        for (const QString &sql : statements)
            if (!query.exec(sql))
                return sql + QStringLiteral(": ") + query.lastError().text();
        // An empty string means every statement ran, which is why callers compare the result with
        // QString().
        return QString();
    }
    // Leaves a control for the exit button, as Tab does.
    void leave(const QString &control)
    {
        // Moving focus onto the control and then to cmdExit, settling after each, lets whatever
        // the screen does when focus leaves the control finish before the next step.
        m_ui.child<QWidget>(control)->setFocus(Qt::TabFocusReason);
        settle();
        m_ui.child<QWidget>("cmdExit")->setFocus(Qt::TabFocusReason);
        settle();
    }
};

void tst_changedelsewhere::init()
{
    startFolder();
    // Init runs before every data row, so each registration is guarded to happen once per process;
    // one check stands for both student registrations.
    if (!screenkit::IsFormRegistered(QStringLiteral("frmUtilUserPrivileges")))
        security::RegisterSecurityForms();
    if (!screenkit::IsFormRegistered(QStringLiteral("frmPromotionEntry"))) {
        students::RegisterStudentForms();
        students::RegisterAdmissionForms();
    }
    // The second connection must open before any row is written; an empty string means it opened.
    QCOMPARE(m_folder->openOtherConnection(QString::fromLatin1(kOtherWorkstation)), QString());
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QCOMPARE(addClass(2, "IX", 2, 2), QString());
}

void tst_changedelsewhere::cleanup()
{
    screenkit::UnloadAllForms();
    // The handle returned by database() is a temporary that dies at the end of the statement, so
    // removeDatabase finds no copy in use and the next init can add the same name again.
    QSqlDatabase::database(QString::fromLatin1(kOtherWorkstation)).close();
    QSqlDatabase::removeDatabase(QString::fromLatin1(kOtherWorkstation));
    finishFolder();
}

void tst_changedelsewhere::saveOverSetChangedElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("change"); // what the clerk changes on it
    QTest::addColumn<QStringList>("meanwhile"); // the other workstation's statements
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("readBack"); // the rows that must stay as the other left them

    const QString allotment = changedText("allotted subjects");
    // Reads the whole table as subject:teacher:allowed, so a row added meanwhile also shows up in
    // the comparison.
    const QString allotted = "SELECT SubjectCode || ':' || TeacherCode || ':' || "
        + TestProgramFolder::realText("MaximumAllowed")
        + " FROM ClassSubjectTeacher ORDER BY SubjectCode";
    // Adds a Hindi row the screen never showed and gives Maths to teacher 2, a value the clerk
    // does not touch; saving the shown set would delete the one and put back the other.
    const QStringList hindiAndMaths
        = { "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 4, 2, 100, 100, 'Yes', 3)",
              "UPDATE ClassSubjectTeacher SET TeacherCode = 2 WHERE SubjectCode = 1" };
    // Each class code, name and division count is joined with each of its divisions, so a count, a
    // new division or a rename all change the text.
    const QString classes = "SELECT m.ClassCode || m.ClassName || m.NoOfDivisions || ':' || "
                            "d.DivisionCode || d.DivisionName FROM ClassDivisionMaster m "
                            "JOIN ClassDivisionDetails d ON d.ClassCode = m.ClassCode "
                            "ORDER BY m.ClassCode, d.DivisionCode";
    // Adds a third division to X, renames its division B and renames IX, so either row the clerk
    // edits overlaps a change.
    const QStringList classesChanged
        = { "UPDATE ClassDivisionMaster SET NoOfDivisions = 3 WHERE ClassCode = 1",
              "INSERT INTO ClassDivisionDetails VALUES (1, 'C', 3)",
              "UPDATE ClassDivisionDetails SET DivisionName = 'Blu' "
              "WHERE ClassCode = 1 AND DivisionCode = 2",
              "UPDATE ClassDivisionMaster SET ClassName = 'Nine' WHERE ClassCode = 2" };
    // The login row and the user's rights rows in one column; ORDER BY 1 sorts the UNION ALL by
    // that column, which keeps the comparison stable.
    const QString login = "SELECT LoginId || Password || Block || Days FROM UserPrivilegeMaster "
                          "WHERE UserCode = 2 UNION ALL SELECT FormName || ButtonName "
                          "FROM UserPrivilegeDetails WHERE UserCode = 2 ORDER BY 1";

    // clang-format off
    QTest::newRow("allotment: English's maximum saved")
        << "allotment" << "save" << hindiAndMaths << allotment << allotted;
    QTest::newRow("allotment: deleted")
        << "allotment" << "delete"
        << QStringList { "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 4, 2, 100, 100, 'Yes', 3)" }
        << allotment << allotted;
    // The change column holds the grid row that act edits: 1 for IX, 0 for X.
    QTest::newRow("classes: IX renamed IXA")
        << "classes" << "1" << classesChanged << changedText("classes and divisions") << classes;
    QTest::newRow("classes: X renamed XA")
        << "classes" << "0" << classesChanged << changedText("classes and divisions") << classes;
    // The login is shown unblocked, so saving the typed days over the whole login would unblock it
    // again and drop the new right.
    QTest::newRow("privileges: right given, login blocked")
        << "privileges" << "days"
        << QStringList { "INSERT INTO UserPrivilegeDetails VALUES ('frmMasCityMaster', 'D', 2)",
                         "UPDATE UserPrivilegeMaster SET Block = 'Y' WHERE UserCode = 2" }
        << changedText("login and rights of this user") << login;
    QTest::newRow("privileges: password changed")
        << "privileges" << "days"
        << QStringList { "UPDATE UserPrivilegeMaster SET Password = '$argon2id$other' WHERE UserCode = 2" }
        << changedText("login and rights of this user") << login;
    // The promotion allows one placement per year, and its message names the student as the list
    // showed him.
    QTest::newRow("promotion: student placed in another division")
        << "promotion" << "move"
        << QStringList { "INSERT INTO StudentClassDivision VALUES (1, 2, 1, 2, 'Y', 0)",
                         "UPDATE StudentClassDivision SET Status = 'N' WHERE AcademicYearCode = 1" }
        << "The student Anu - (O1) was placed in a class-division of 2025 - 2026 on another "
           "workstation since the lists were shown. Nothing is saved; view them again."
        << "SELECT StudentCode || ':' || AcademicYearCode || ClassCode || DivisionCode || Status "
           "FROM StudentClassDivision ORDER BY AcademicYearCode";
    // clang-format on
}

void tst_changedelsewhere::saveOverSetChangedElsewhereIsRefused()
{
    QFETCH(QString, screen);
    QFETCH(QString, change);
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, readBack);

    show(screen);
    // A failed QCOMPARE inside show returns only from show, so the test must stop here itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(this->meanwhile(meanwhile), QString());
    // The snapshot is taken after the other connection's change, so the expectation is the other
    // workstation's state, not the set as it was first shown.
    const QString stored = m_folder->joinedRows(readBack);
    // Clears earlier prompts so that lastText is the one the save or delete produced.
    clearMessages();
    act(screen, change);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(lastText(), message);
    QCOMPARE(m_folder->joinedRows(readBack), stored);
}

void tst_changedelsewhere::show(const QString &screen)
{
    if (screen == "allotment") {
        QCOMPARE(addSubject(1, "Maths"), QString());
        QCOMPARE(addSubject(3, "English"), QString());
        QCOMPARE(addSubject(4, "Hindi"), QString());
        QCOMPARE(addTeacher(1, "Anil"), QString());
        QCOMPARE(addTeacher(2, "Bina"), QString());
        // English takes SlNo 1 and Maths SlNo 2, which sets their order in the grid and makes row
        // 0 English.
        QCOMPARE(addAllotmentRow(1, 1, 3, 1, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 100, "Yes", 2), QString());
        QVERIFY(open("frmClassSubjectTeacher"));
        m_ui.click("cmdNew");
        m_ui.pick("cboClass", "X");
        m_ui.pick("cboDivision", "A");
        enter("cboDivision");
        QCOMPARE(column("msgDetails", 1), (QStringList { "English", "Maths", "" }));
    } else if (screen == "classes") {
        QVERIFY(open("frmMasClassSectionEntry"));
        m_ui.click("cmdClose");
        m_ui.click("cmdEdit");
    } else if (screen == "privileges") {
        QCOMPARE(
            m_folder->addLogin(2, "Bina", "bina", { { "Masters", "D" } }, false, "b2"), QString());
        QCOMPARE(m_folder->addLogin(1, "Admin", "admin",
                     { { "ToolsMenu", "D" }, { "frmUtilUserPrivileges", "DNE" } }),
            QString());
        QVERIFY(open("frmUtilUserPrivileges"));
        m_ui.click("cmdNew");
        // Queues the Yes answer for the prompt that cmdNew raises.
        answer(platform::MsgAnswer::Yes);
        m_ui.pick("dbcUserName", "Bina");
        leave("dbcUserName");
        m_ui.click("cmdEdit");
        // Confirms the loaded login is unblocked, the value the other workstation's Block = 'Y'
        // must survive.
        QCOMPARE(m_ui.child<QComboBox>("cboBlocked")->currentText(), QString("NO"));
    } else if (screen == "promotion") {
        // Adds the 2025 - 2026 year that the promotion places students into.
        QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2025, 2026, '2025-06-01', "
                      "'2026-05-31', 'N', 'N', 1)"),
            QString());
        QCOMPARE(addStudentIn(1, 2, 1), QString());
        // Sets the name used in the list item and in the promotion's refusal.
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = 'Anu', TCNo = ''"), QString());
        QVERIFY(open("frmPromotionEntry"));
        settle();
        m_ui.click("cmdNew");
        m_ui.child<QRadioButton>("optpromote")->click();
        settle();
        m_ui.pick("cbofromClass", "IX");
        m_ui.pick("cbofromDivision", "A");
        m_ui.pick("Cbotodivision", "A");
        auto *from = m_ui.child<QListWidget>("lstfromlist");
        QCOMPARE(from->count(), 1);
        QCOMPARE(from->item(0)->text().trimmed(), QString("Anu - (O1)"));
    }
}

void tst_changedelsewhere::act(const QString &screen, const QString &change)
{
    if (screen == "allotment" && change == "save") {
        m_ui.click("cmdEdit");
        // Column 4 of row 0 is English's allowed mark; the cell check below confirms the typed 90
        // reached the grid before Save.
        clickCell("msgDetails", 0, 4);
        typeEnter("txtmaximumallowed", "90");
        QCOMPARE(cell("msgDetails", 0, 4), QString("90"));
        m_ui.click("cmdSave");
    } else if (screen == "allotment") {
        // Queues Yes for the delete confirmation before the click that asks it.
        answer(platform::MsgAnswer::Yes);
        m_ui.click("cmdDelete");
    } else if (screen == "classes") {
        const int row = change.toInt();
        clickCell("msgClassDetails", row, 1);
        typeEnter("txtClassName", row == 0 ? "XA" : "IXA");
        QCOMPARE(cell("msgClassDetails", row, 1), QString(row == 0 ? "XA" : "IXA"));
        m_ui.click("cmdSave");
    } else if (screen == "privileges") {
        m_ui.type("txtDays", "30");
        m_ui.click("cmdSave");
    } else if (screen == "promotion") {
        // Ticks the only listed student and moves him to the target list, so Save tries to place
        // him.
        m_ui.child<QListWidget>("lstfromlist")->item(0)->setCheckState(Qt::Checked);
        settle();
        m_ui.click("cmdMoveFromToTo");
        m_ui.click("cmdSave");
    }
}

QTEST_MAIN(tst_changedelsewhere)
#include "tst_changedelsewhere.moc"
