// The copy of a subject allotment while another workstation (a connection of
// its own) stores or changes the allotment of the target division: the copy
// replaces only the set the target list showed for the division, or none,
// and otherwise refuses in words, writes nothing and lists the divisions
// again, marked as they stand.

#include "ClassTestHelpers.h"

#include "support/OtherWorkstation.h"

#include <QPushButton>

#include <memory>

class tst_allotmentcopymeanwhile : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void targetStoredOrChangedMeanwhile_data();
    void targetStoredOrChangedMeanwhile();

private:
    // Leaves a control for Cancel, as Tab does.
    void leave(const QString &control)
    {
        m_ui.child<QWidget>(control)->setFocus(Qt::TabFocusReason);
        settle();
        m_ui.child<QWidget>("cmdCancel")->setFocus(Qt::TabFocusReason);
        settle();
    }
    void clickButton(const QString &name)
    {
        auto *button = m_ui.child<QPushButton>(name);
        QVERIFY2(button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    std::unique_ptr<OtherWorkstation> m_other;

    // IX's set of division `division` as "subject:teacher:allowed;...".
    QString storedSet(int division) const
    {
        return m_folder->joinedRows("SELECT SubjectCode || ':' || TeacherCode || ':' || "
                + TestProgramFolder::realText("MaximumAllowed")
                + " FROM ClassSubjectTeacher WHERE ClassCode = 2 AND DivisionCode = :d "
                  "ORDER BY SlNo",
            vals({ { "d", division } }));
    }
};

void tst_allotmentcopymeanwhile::init()
{
    startFolder();
    m_other = std::make_unique<OtherWorkstation>(*m_folder);
    QCOMPARE(m_other->error(), QString());
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addClass(2, "IX", 2, 2), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Science"), QString());
    QCOMPARE(addSubject(3, "English"), QString());
    QCOMPARE(addSubject(4, "Hindi"), QString());
    QCOMPARE(addTeacher(1, "Anil"), QString());
    QCOMPARE(addTeacher(2, "Bina"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
}

void tst_allotmentcopymeanwhile::cleanup()
{
    screenkit::UnloadAllForms();
    m_other.reset();
    finishFolder();
}

void tst_allotmentcopymeanwhile::targetStoredOrChangedMeanwhile_data()
{
    QTest::addColumn<bool>("marked"); // IX-A held English when the list was read
    QTest::addColumn<QString>("when"); // "listed": before IX-A was picked; "picked": after
    QTest::addColumn<QString>("change"); // the other workstation's statement
    QTest::addColumn<QString>("message"); // empty: the copy goes through
    QTest::addColumn<QString>("ixA"); // IX-A's set afterwards
    QTest::addColumn<QString>("ixB");

    const QString hindiA
        = "INSERT INTO ClassSubjectTeacher VALUES (1, 2, 1, 4, 2, 100, 100, 'Yes', 1)";
    const QString hindiB
        = "INSERT INTO ClassSubjectTeacher VALUES (1, 2, 2, 4, 2, 100, 100, 'Yes', 1)";
    const QString englishLowered = "UPDATE ClassSubjectTeacher SET MaximumAllowed = 40 "
                                   "WHERE ClassCode = 2 AND SubjectCode = 3";
    const QString exists
        = "'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division";
    const QString changed = "The allotted subjects were changed on another workstation since "
                            "they were shown. Nothing is saved; view them again.";
    const QString copied = "1:1:90.0;2:2:50.0";
    // clang-format off
    QTest::newRow("Hindi stored for IX-A after it was picked")
        << false << "picked" << hindiA << exists << "4:2:100.0" << "";
    QTest::newRow("Hindi stored for IX-A after the list was read")
        << false << "listed" << hindiA << exists << "4:2:100.0" << "";
    QTest::newRow("IX-A's English changed after it was picked")
        << true << "picked" << englishLowered << changed << "3:1:40.0" << "";
    QTest::newRow("Hindi stored for IX-B")
        << false << "picked" << hindiB << "" << copied << "4:2:100.0";
    QTest::newRow("IX-A's English replaced, nothing changed")
        << true << "picked" << "" << "" << copied << "";
    // clang-format on
}

void tst_allotmentcopymeanwhile::targetStoredOrChangedMeanwhile()
{
    QFETCH(bool, marked);
    QFETCH(QString, when);
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, ixA);
    QFETCH(QString, ixB);
    if (marked)
        QCOMPARE(addAllotmentRow(2, 1, 3, 1, 100, 100, "Yes", 1), QString());
    const QString target = marked ? ". A" : "A";

    QVERIFY(open("frmClassSubjectTeacherTransfer"));
    clickButton("cmdNew");
    m_ui.pick("cboFromAcademicyear", "2024 - 2025");
    m_ui.pick("cboClassFrom", "X");
    m_ui.pick("cboDivision", "A");
    m_ui.pick("cboAcademicYearTo", "2024 - 2025");
    m_ui.pick("cboClassTo", "IX");
    auto *divisions = m_ui.child<QComboBox>("cboDivisionTo");
    QCOMPARE(divisions->findText(target), 1);
    if (when == "listed" && !change.isEmpty())
        QCOMPARE(m_other->run({ change }), QString());
    clearMessages();
    m_ui.pick("cboDivisionTo", target);
    // A marked division warns before it is copied over.
    QCOMPARE(texts(),
        marked ? QStringList { QString("'Classwise Subject-Teacher-Mark Entry' "
                                       "Already Exists For This Division") }
               : QStringList());
    leave("cboDivisionTo");
    clickButton("cmdTransfer");
    QCOMPARE(column("msgToDetails", 1), (QStringList { "Maths", "Science", "" }));
    if (when == "picked" && !change.isEmpty())
        QCOMPARE(m_other->run({ change }), QString());

    clearMessages();
    if (message.isEmpty())
        answer(platform::MsgAnswer::No);
    clickButton("cmdSave");

    QCOMPARE(storedSet(1), ixA);
    QCOMPARE(storedSet(2), ixB);
    if (message.isEmpty()) {
        QCOMPARE(texts(),
            (QStringList { "'Classwise Subject-Teacher-Mark Entry' Copied",
                "Do You Want To Copy This Setup To Any Other Class ?" }));
        return;
    }
    QCOMPARE(texts(), QStringList { message });
    // The divisions are listed again as they stand, none chosen, and the
    // copy waits for a division picked anew.
    QCOMPARE(divisions->currentText(), QString(" "));
    QCOMPARE(divisions->itemText(1), QString(". A"));
    QCOMPARE(column("msgToDetails", 1), QStringList { "" });
    QVERIFY(!m_ui.enabled("cmdTransfer"));
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "Science", "" }));

    // Picked again, the division is copied over knowingly.
    clearMessages();
    m_ui.pick("cboDivisionTo", ". A");
    QCOMPARE(texts(),
        QStringList { "'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division" });
    leave("cboDivisionTo");
    clickButton("cmdTransfer");
    answer(platform::MsgAnswer::No);
    clickButton("cmdSave");
    QCOMPARE(texts().mid(1, 1), QStringList { "'Classwise Subject-Teacher-Mark Entry' Copied" });
    QCOMPARE(storedSet(1), QString("1:1:90.0;2:2:50.0"));
}

QTEST_MAIN(tst_allotmentcopymeanwhile)
#include "tst_allotmentcopymeanwhile.moc"
