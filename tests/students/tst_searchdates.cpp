// The date ranges of the student search and the relieving search typed from
// the keyboard: the picker beside each range label takes the date typed, the
// label shows it and the search uses it, as it does a day chosen in the
// calendar.

#include "StudentFixture.h"

#include "support/DateTyping.h"
#include "support/Keyboard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// How the clerk leaves the last date typed.
enum class Leaving {
    TabThenClick, // Tab, then a click on Search
    ClickOnSearch, // a click on Search straight from the date
    AccessKey, // Alt+R straight from the date
};
Q_DECLARE_METATYPE(Leaving)

class tst_searchdates : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startAdmissions();
        QVERIFY(addStudent(1, 1, "1", "June Tenth").isEmpty());
        QVERIFY(addStudent(2, 2, "2", "July First", QString(), QDate(2026, 7, 1)).isEmpty());
        QVERIFY(addStudent(3, 3, "3", "December Second", QString(), QDate(2026, 12, 2)).isEmpty());
    }
    void cleanup()
    {
        screenkit::UnloadAllForms();
        finishFolder();
    }

    void studentSearchTakesATypedRange_data();
    void studentSearchTakesATypedRange();
    void studentSearchTypedRefusals();
    void relievingSearchTakesTypedRanges();
    void refusedToDateStopsTheAccessKey_data();
    void refusedToDateStopsTheAccessKey();

private:
    QDateEdit *picker(const QString &name) const { return m_ui.child<QDateEdit>(name); }
    QString label(const QString &name) const { return m_ui.child<QLabel>(name)->text(); }
    QWidget *focused() const { return QApplication::focusWidget(); }

    // Comes to the picker by Tab (Shift+Tab for `back`) and types the date
    // key by key; the focus stays in the picker.
    void typeInto(const QString &name, const QString &text, bool back = false)
    {
        QVERIFY(typeDate(picker(name), back ? DateArrival::ShiftTab : DateArrival::Tab, text));
        settle();
    }
    void clickSearch()
    {
        auto *search = m_ui.child<QPushButton>("cmdSearch");
        QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
        settle();
    }
    void leave(Leaving how)
    {
        switch (how) {
        case Leaving::TabThenClick:
            keyboard::press(m_screen, Qt::Key_Tab);
            settle();
            clickSearch();
            break;
        case Leaving::ClickOnSearch:
            clickSearch();
            break;
        case Leaving::AccessKey: {
            // The button pressed by its access key clicks a moment later.
            QSignalSpy clicked(m_ui.child<QPushButton>("cmdSearch"), &QPushButton::clicked);
            QTest::keyClick(focused(), Qt::Key_R, Qt::AltModifier);
            QTRY_COMPARE(clicked.count(), 1);
            settle();
            break;
        }
        }
    }
    QStringList found(int column) const
    {
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        QStringList names;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            names << grid->model()->index(row, column).data().toString();
        return names;
    }
};

void tst_searchdates::studentSearchTakesATypedRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QString>("fromShown");
    QTest::addColumn<QString>("toShown");
    QTest::addColumn<QStringList>("names");
    // The pickers hold the working day, 10/Dec/2026, when the screen opens.
    // clang-format off
    QTest::newRow("digits, Tab, click")  << "10/6/26"     << "2/12/26"    << Leaving::TabThenClick  << "10/Jun/2026" << "02/Dec/2026" << QStringList{ "December Second", "July First", "June Tenth" };
    QTest::newRow("words, click")        << "1 jul 2026"  << "2 Dec 2026" << Leaving::ClickOnSearch << "01/Jul/2026" << "02/Dec/2026" << QStringList{ "December Second", "July First" };
    QTest::newRow("one day, Alt+R")      << "01-07-2026"  << "1JUL26"     << Leaving::AccessKey     << "01/Jul/2026" << "01/Jul/2026" << QStringList{ "July First" };
    QTest::newRow("the day held, click") << "2/12/26"     << "10/12/26"   << Leaving::ClickOnSearch << "02/Dec/2026" << "10/Dec/2026" << QStringList{ "December Second" };
    QTest::newRow("the day held, Alt+R") << "2/12/26"     << "10/12/26"   << Leaving::AccessKey     << "02/Dec/2026" << "10/Dec/2026" << QStringList{ "December Second" };
    QTest::newRow("the day held as shown, Tab") << "2/12/26" << "10/Dec/2026" << Leaving::TabThenClick << "02/Dec/2026" << "10/Dec/2026" << QStringList{ "December Second" };
    // clang-format on
}

// The range typed is shown and searched: no question about listing every
// student.
void tst_searchdates::studentSearchTakesATypedRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(Leaving, leaving);
    QFETCH(QString, fromShown);
    QFETCH(QString, toShown);
    QFETCH(QStringList, names);
    QVERIFY(open("frmMasStudentMasterSearch"));
    typeInto("dtpAdmissionFrom", from, true);
    QCOMPARE(label("lblAdmissionFrom"), from); // the label shows what is typed
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    QCOMPARE(label("lblAdmissionFrom"), fromShown);
    QCOMPARE(focused(), picker("dtpAdmissionTo"));
    keyboard::type(m_screen, to);
    leave(leaving);
    QCOMPARE(label("lblAdmissionTo"), toShown);
    QCOMPARE(m_folder->messages.texts(), QStringList());
    QCOMPARE(found(3), names);
}

// A "to" date typed before the "from" date is refused as the calendar's is,
// and a text the picker refuses leaves the label as it was.
void tst_searchdates::studentSearchTypedRefusals()
{
    QVERIFY(open("frmMasStudentMasterSearch"));
    typeInto("dtpAdmissionFrom", "2/12/26", true);
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "1/12/26");
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "'To Date' Should Be Greater Than 'From Date'" }));
    QCOMPARE(label("lblAdmissionTo"), QString());
    QCOMPARE(focused(), picker("dtpAdmissionTo"));

    keyboard::type(m_screen, "2/12/26");
    keyboard::press(m_screen, Qt::Key_Return);
    settle();
    QCOMPARE(label("lblAdmissionTo"), QStringLiteral("02/Dec/2026"));

    m_folder->messages.clear();
    typeInto("dtpAdmissionFrom", "31/4/26", true);
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    QCOMPARE(m_folder->messages.texts().size(), 1); // the picker's own refusal
    QCOMPARE(focused(), picker("dtpAdmissionFrom"));
    QCOMPARE(label("lblAdmissionFrom"), QStringLiteral("02/Dec/2026"));
    clickSearch();
    QCOMPARE(found(3), QStringList({ "December Second" }));
}

// All four ranges typed, then Alt+R: each bound is used.
void tst_searchdates::relievingSearchTakesTypedRanges()
{
    const char *relieve = "UPDATE StudentMaster SET TCNo = 'TC-' || StudentCode, "
                          "RelievingReason = 'Left', RelievingDate = :r, TCDate = :r "
                          "WHERE StudentCode = :s";
    const std::pair<int, QDate> relieved[]
        = { { 1, QDate(2026, 11, 1) }, { 2, QDate(2026, 11, 20) }, { 3, QDate(2026, 12, 5) } };
    for (const auto &[student, day] : relieved)
        QVERIFY(m_folder->exec(relieve, vals({ { "r", day }, { "s", student } })).isEmpty());
    QVERIFY(open("frmMasStudentRelievingSearch"));

    // The admission dates from June to November; relieved in November.
    typeInto("dtpAdmissionFrom", "1/6/26", true);
    keyboard::press(m_screen, Qt::Key_Return);
    keyboard::type(m_screen, "30 nov 26");
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "1/11/26");
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "10/11/2026");
    leave(Leaving::AccessKey);
    const QStringList shown = { label("lblAdmissionFrom"), label("lblAdmissionTo"),
        label("lblRelievingDateFrom"), label("lblRelievingDateTo") };
    QCOMPARE(shown, QStringList({ "01/Jun/2026", "30/Nov/2026", "01/Nov/2026", "10/Nov/2026" }));
    QCOMPARE(m_folder->messages.texts(), QStringList());
    QCOMPARE(found(3), QStringList({ "June Tenth" }));

    // A relieving "to" date before its "from" date.
    typeInto("dtpRelievingDateTo", "31/10/26");
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Relieving 'To Date' Should Be Greater Than Relieving 'From Date'" }));
    QCOMPARE(label("lblRelievingDateTo"), QString());
    QCOMPARE(focused(), picker("dtpRelievingDateTo"));
}

void tst_searchdates::refusedToDateStopsTheAccessKey_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("student search")             << "frmMasStudentMasterSearch"    << "dtpAdmissionFrom"     << "dtpAdmissionTo"     << "'To Date' Should Be Greater Than 'From Date'";
    QTest::newRow("relieving search, admitted") << "frmMasStudentRelievingSearch" << "dtpAdmissionFrom"     << "dtpAdmissionTo"     << "Admission 'To Date' Should Be Greater Than Admission 'From Date'";
    QTest::newRow("relieving search, relieved") << "frmMasStudentRelievingSearch" << "dtpRelievingDateFrom" << "dtpRelievingDateTo" << "Relieving 'To Date' Should Be Greater Than Relieving 'From Date'";
    // clang-format on
}

// Alt+R straight from a "to" date typed before the "from" date: the refusal
// is the one answer, the field keeps the focus and nothing is searched.
void tst_searchdates::refusedToDateStopsTheAccessKey()
{
    QFETCH(QString, form);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    // Every student relieved, so that a search that ran would list them all.
    QVERIFY(m_folder
                ->exec("UPDATE StudentMaster SET TCNo = 'TC-' || StudentCode, RelievingReason = "
                       "'Left', RelievingDate = '2026-12-05', TCDate = '2026-12-05'")
                .isEmpty());
    QVERIFY(open(form));
    typeInto(from, "1/6/26", true);
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    QCOMPARE(focused(), picker(to));
    keyboard::type(m_screen, "31/5/26");
    QSignalSpy clicked(m_ui.child<QPushButton>("cmdSearch"), &QPushButton::clicked);
    keyboard::alt(m_screen, Qt::Key_R);
    // A button pressed by its access key clicks a moment later.
    QTest::qWait(300);
    settle();
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(focused(), picker(to));
    QCOMPARE(label(QString(to).replace(0, 3, QStringLiteral("lbl"))), QString());
    QCOMPARE(found(3), QStringList());
}

QTEST_MAIN(tst_searchdates)
#include "tst_searchdates.moc"
