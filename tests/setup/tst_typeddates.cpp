// Dates typed into the date fields of the setup screens with keys as a
// keyboard sends them (Shift pressed on its own before a capital), however
// the clerk came to the field, read back from the database: the date typed
// is the date stored, or it is refused in words and the field keeps its date.

#include "SetupFixture.h"

#include "common/Dates.h"
#include "setup/WorkingDateForms.h"
#include "support/DateTyping.h"
#include "support/DoubleClick.h"
#include "support/Keyboard.h"
#include "support/WindowManager.h"

#include <QCalendarWidget>
#include <QDir>
#include <QMessageBox>
#include <QTextLayout>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

const QDate kWorkingDate(2026, 12, 13);

// How the clerk leaves a date field after typing.
enum class Leaving {
    Tab,
    Enter,
    ClickOnSave, // a mouse click on the screen's Save
    AltS, // Save's access key
};

} // namespace

Q_DECLARE_METATYPE(Leaving)

class tst_typeddates : public QObject, private SetupFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void yearToDate_data();
    void yearToDate();
    void optionsLimit_data();
    void optionsLimit();
    void optionsLeaving_data();
    void optionsLeaving();
    void optionsArrows_data();
    void optionsArrows();
    void optionsDoubleClickOnADayIsOnePick();
    void workingDateChange_data();
    void workingDateChange();
    void workingDateRefusedIsTypedAgain_data();
    void workingDateRefusedIsTypedAgain();
    void calendarOpensOnTheTypedDate_data();
    void calendarOpensOnTheTypedDate();
    void refusalKeepsTheExampleDatesWhole();
    void unreadableYearDatesShowEmpty();

private:
    void addTable();
    // A school whose year begins in May, the year 2026 - 2027 active with
    // its days up to the working date; with `clerk`, signed in as a clerk who
    // may change the working date within the last 30 of them.
    void startSchool(bool clerk = false);
    QDateEdit *picker(const QString &name) { return ui.child<QDateEdit>(name); }
    // Types the date as the clerk comes to the field and leaves it by Tab:
    // the focus goes on to `next`, or the refusal is told and the focus stays.
    void typeAndTab(QDateEdit *field, DateArrival arrival, const QString &typed,
        const QString &refusal, const char *next);
};

void tst_typeddates::initTestCase()
{
    setup::RegisterWorkingDateForms();
}

void tst_typeddates::cleanup()
{
    finish();
}

void tst_typeddates::startSchool(bool clerk)
{
    start([&](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("May"));
        addYear(f, 1, 2026, 5, true);
        if (clerk) {
            QVERIFY(f.addLogin(5, "Clerk", "clerk", { { "frmUtilApplicationDateChange", "DS" } })
                        .isEmpty());
            QCOMPARE(
                f.exec("UPDATE UserPrivilegeMaster SET Days = 30 WHERE UserCode = 5"), QString());
        }
        for (QDate day(2026, 11, 1); day <= kWorkingDate; day = day.addDays(1))
            addWorkingDay(f, day);
    });
    QCOMPARE(common::gdtApplicationDate, kWorkingDate);
}

void tst_typeddates::typeAndTab(QDateEdit *field, DateArrival arrival, const QString &typed,
    const QString &refusal, const char *next)
{
    QVERIFY(typeDate(field, arrival, typed));
    keyboard::press(field, Qt::Key_Tab);
    settle();
    if (refusal.isEmpty()) {
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(QApplication::focusWidget(), ui.child<QWidget>(next));
    } else {
        QCOMPARE(messages().texts(), QStringList({ refusal }));
        QCOMPARE(QApplication::focusWidget(), field);
    }
}

// The cases: how the clerk came to the field, what was typed, and the date
// stored, or the words of the refusal (the field then keeps its date).
void tst_typeddates::addTable()
{
    QTest::addColumn<DateArrival>("arrival");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");
}

void tst_typeddates::yearToDate_data()
{
    addTable();
    // The year 2027 of a school whose year begins in May ends on 30/Apr/2028.
    // clang-format off
    QTest::newRow("click, a longer month") << DateArrival::ClickOnDay << "31/May/2028" << "2028-05-31" << "";
    QTest::newRow("Tab, a longer month")   << DateArrival::Tab        << "31/May/2028" << "2028-05-31" << "";
    QTest::newRow("Shift+Tab")             << DateArrival::ShiftTab   << "15/Jul/2028" << "2028-07-15" << "";
    QTest::newRow("no 31 April")           << DateArrival::ClickOnDay << "31/Apr/2028" << "2028-04-30"
        << "\"31/Apr/2028\" Is Not A Date: April 2028 Has 30 Days";
    // clang-format on
}

// Academic Year Setup: the To Date typed over the one the year's start gave.
void tst_typeddates::yearToDate()
{
    QFETCH(DateArrival, arrival);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    startSchool();
    open(QStringLiteral("frmMasAcademicYearSetup"));
    ui.click("cmdNew");
    typeYear(QStringLiteral("2027"));
    QDateEdit *to = picker(QStringLiteral("dtpToDate"));
    QCOMPARE(to->text(), QStringLiteral("30/Apr/2028"));

    typeAndTab(to, arrival, typed, refusal, "cbostatus");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(common::StoredDate(to->date()), stored);
    ui.pick("cbostatus", "NO");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Saved"));
    QCOMPARE(db().scalar("SELECT ToDate FROM AcademicYearSetup WHERE YearFrom = 2027").toString(),
        stored);
}

void tst_typeddates::optionsLimit_data()
{
    addTable();
    QTest::addColumn<QDate>("shown");
    const QDate feb10(2016, 2, 10);
    const QDate feb3(2016, 2, 3);
    const QDate jul20(2016, 7, 20);
    const char *notADate = " Is Not A Date. Type The Day, Then The Month (In Letters Or Digits), "
                           "Then The Year:\n31/May/2027, 31/05/2027 Or 31052027";
    // clang-format off
    QTest::newRow("click, a longer month")       << DateArrival::ClickOnDay << "31/May/2016" << "2016-05-31" << "" << feb10;
    QTest::newRow("Shift+Tab, year selected")    << DateArrival::ShiftTab   << "30/Apr/2016" << "2016-04-30" << "" << feb3;
    QTest::newRow("digits alone")                << DateArrival::ClickOnDay << "12032016"    << "2016-03-12" << "" << jul20;
    QTest::newRow("digits with separators")      << DateArrival::Tab        << "5/8/2011"    << "2011-08-05" << "" << jul20;
    QTest::newRow("capitals, two-digit year")    << DateArrival::Tab        << "31-MAY-16"   << "2016-05-31" << "" << feb10;
    QTest::newRow("small letters, no separator") << DateArrival::Home       << "1sep2015"    << "2015-09-01" << "" << feb10;
    QTest::newRow("no 29 February in 2015")      << DateArrival::ClickOnDay << "29/Feb/2015" << "2016-02-10"
        << "\"29/Feb/2015\" Is Not A Date: February 2015 Has 28 Days" << feb10;
    QTest::newRow("no 31 November")              << DateArrival::Tab        << "31/Nov/2016" << "2016-02-10"
        << "\"31/Nov/2016\" Is Not A Date: November 2016 Has 30 Days" << feb10;
    QTest::newRow("no month 13")                 << DateArrival::Tab        << "12/13/2016"  << "2016-02-10"
        << "\"12/13/2016\" Is Not A Date: The Month Is 1 To 12, Or Its Name (Jan To Dec)" << feb10;
    QTest::newRow("no year")                     << DateArrival::Tab        << "31/May"      << "2016-02-10"
        << QStringLiteral("\"31/May\"") + notADate << feb10;
    // clang-format on
}

// Options: the date-of-birth limit typed into its picker is the limit saved.
void tst_typeddates::optionsLimit()
{
    QFETCH(DateArrival, arrival);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    QFETCH(QDate, shown);
    startSchool();
    open(QStringLiteral("frmUtilOptions"));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    // As an earlier pick from the calendar left it.
    limit->setDate(shown);

    typeAndTab(limit, arrival, typed, refusal, "cboGender");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(limit->text(), common::DisplayDate(QDate::fromString(stored, Qt::ISODate)));
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Settings Saved"));
    QCOMPARE(db().scalar("SELECT DateOfBirthSetting FROM Options").toString(), stored);
}

// A double click on a day of the Options' calendar is one pick: its second
// click goes nowhere, though the first closed the calendar and left the
// screen's buttons under the pointer, in a main window of 1024 x 768.
void tst_typeddates::optionsDoubleClickOnADayIsOnePick()
{
    startSchool();
    m_main->resize(1024, 768);
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    QVERIFY(open(QStringLiteral("frmUtilOptions")));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    limit->setDate(QDate(2016, 4, 30));

    QStringList under;
    mouse::doubleClickDaysOverButtons(
        limit, ui.screen(), under, [&](const QString &button, QDate day) {
            settle();
            QVERIFY2(screenkit::LoadedForm(QStringLiteral("frmUtilOptions")), qPrintable(button));
            QCOMPARE(limit->date(), day);
            QCOMPARE(messages().texts(), QStringList());
        });
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!under.isEmpty(), "the calendar lies over no button");
    const QDate picked = limit->date();
    ui.click("cmdSave");
    QCOMPARE(messages().texts(), QStringList({ "Settings Saved" }));
    QCOMPARE(db().scalar("SELECT DateOfBirthSetting FROM Options").toDate(), picked);
}

void tst_typeddates::optionsLeaving_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<DateArrival>("arrival");
    QTest::addColumn<QString>("typed"); // "\b" is Backspace
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QString>("told"); // on leaving, | between messages
    QTest::addColumn<QString>("stored");
    const QDate leapDay(2016, 2, 29);
    const QDate apr30(2016, 4, 30);
    const QDate jan31(2016, 1, 31);
    const QString saved = QStringLiteral("Settings Saved");
    // clang-format off
    QTest::newRow("leap day shown, Enter")        << leapDay << DateArrival::ClickOnDay   << "31/May/2015"        << Leaving::Enter       << ""    << "2015-05-31";
    QTest::newRow("30th shown, click on Save")    << apr30   << DateArrival::ShiftTab     << "31jan2016"          << Leaving::ClickOnSave << saved << "2016-01-31";
    QTest::newRow("31st shown, Alt+S")            << jan31   << DateArrival::Tab          << "29-FEB-16"          << Leaving::AltS        << saved << "2016-02-29";
    QTest::newRow("the month clicked, capitals")  << jan31   << DateArrival::ClickOnMonth << "MAR"                << Leaving::AltS        << saved << "2016-03-31";
    QTest::newRow("the year clicked, two digits") << leapDay << DateArrival::ClickOnYear  << "12"                 << Leaving::Tab         << ""    << "2012-02-29";
    QTest::newRow("Backspace mid-typing")         << apr30   << DateArrival::ClickOnDay   << "15/Jum\bn/20166\b" << Leaving::Enter       << ""    << "2016-06-15";
    QTest::newRow("Backspace over the whole")     << leapDay << DateArrival::Tab          << "\b01012016"         << Leaving::ClickOnSave << saved << "2016-01-01";
    QTest::newRow("the month clicked, no 31st")   << jan31   << DateArrival::ClickOnMonth << "Feb"                << Leaving::Tab
        << "\"31/Feb/2016\" Is Not A Date: February 2016 Has 29 Days" << "2016-01-31";
    QTest::newRow("the year clicked, no leap day") << leapDay << DateArrival::ClickOnYear << "2015"               << Leaving::Enter
        << "\"29/Feb/2015\" Is Not A Date: February 2015 Has 28 Days" << "2016-02-29";
    QTest::newRow("refused, Alt+S")               << apr30   << DateArrival::ClickOnDay   << "31/Apr/2016"        << Leaving::AltS
        << "\"31/Apr/2016\" Is Not A Date: April 2016 Has 30 Days" << "2016-04-30";
    QTest::newRow("refused, click on Save")       << apr30   << DateArrival::ClickOnDay   << "31/Apr/2016"        << Leaving::ClickOnSave
        << "\"31/Apr/2016\" Is Not A Date: April 2016 Has 30 Days" << "2016-04-30";
    // clang-format on
}

// Options: however the date was typed and the field left, what the clerk
// is told, what the field shows and what Save stores.
void tst_typeddates::optionsLeaving()
{
    QFETCH(QDate, shown);
    QFETCH(DateArrival, arrival);
    QFETCH(QString, typed);
    QFETCH(Leaving, leaving);
    QFETCH(QString, told);
    QFETCH(QString, stored);
    startSchool();
    open(QStringLiteral("frmUtilOptions"));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    limit->setDate(shown);

    QVERIFY(typeDate(limit, arrival, typed));
    auto *save = ui.child<QPushButton>("cmdSave");
    switch (leaving) {
    case Leaving::Tab:
        keyboard::press(limit, Qt::Key_Tab);
        break;
    case Leaving::Enter:
        keyboard::press(limit, Qt::Key_Return);
        break;
    case Leaving::ClickOnSave:
        QTest::mouseClick(save, Qt::LeftButton);
        break;
    case Leaving::AltS:
        QTest::sendKeyEvent(QTest::Press, limit, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::sendKeyEvent(
            QTest::Release, QApplication::focusWidget(), Qt::Key_Alt, QString(), {});
        break;
    }
    settle();
    QCOMPARE(messages().texts().join(QLatin1Char('|')), told);
    QCOMPARE(limit->text(), common::DisplayDate(QDate::fromString(stored, Qt::ISODate)));
    if (!told.endsWith(QStringLiteral("Settings Saved")))
        ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Settings Saved"));
    QCOMPARE(db().scalar("SELECT DateOfBirthSetting FROM Options").toString(), stored);
}

void tst_typeddates::optionsArrows_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<DateArrival>("arrival");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored");
    const QDate leapDay(2016, 2, 29);
    const QDate apr30(2016, 4, 30);
    const QDate jan31(2016, 1, 31);
    // clang-format off
    QTest::newRow("the day, at the month's end") << apr30   << DateArrival::ClickOnDay   << ""            << int(Qt::Key_Up)       << "2016-04-30";
    QTest::newRow("the day, PageDown")           << apr30   << DateArrival::Tab          << ""            << int(Qt::Key_PageDown) << "2016-04-20";
    QTest::newRow("the month, to a shorter one") << jan31   << DateArrival::ClickOnMonth << ""            << int(Qt::Key_Up)       << "2016-02-29";
    QTest::newRow("the year, from a leap day")   << leapDay << DateArrival::ClickOnYear  << ""            << int(Qt::Key_Down)     << "2015-02-28";
    QTest::newRow("the year of a typed date")    << apr30   << DateArrival::ClickOnDay   << "10/Oct/2010" << int(Qt::Key_Up)       << "2011-10-10";
    // clang-format on
}

// Options: an arrow steps the part of the date the cursor is in.
void tst_typeddates::optionsArrows()
{
    QFETCH(QDate, shown);
    QFETCH(DateArrival, arrival);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, stored);
    startSchool();
    open(QStringLiteral("frmUtilOptions"));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    limit->setDate(shown);

    QVERIFY(typeDate(limit, arrival, typed));
    keyboard::press(limit, Qt::Key(key));
    keyboard::press(limit, Qt::Key_Tab);
    settle();
    QCOMPARE(messages().texts(), QStringList());
    QCOMPARE(limit->text(), common::DisplayDate(QDate::fromString(stored, Qt::ISODate)));
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Settings Saved"));
    QCOMPARE(db().scalar("SELECT DateOfBirthSetting FROM Options").toString(), stored);
}

void tst_typeddates::workingDateChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told"); // what the clerk is told, | between messages
    QTest::addColumn<QDate>("workingDate"); // after Save
    const QString noPrivilege = QStringLiteral("You Have No Privilege To Work In This Date");
    // clang-format off
    QTest::newRow("a permitted day")    << "30/Nov/2026" << "Application Date Changed" << QDate(2026, 11, 30);
    QTest::newRow("in digits")          << "30112026"    << "Application Date Changed" << QDate(2026, 11, 30);
    QTest::newRow("the first day")      << "14/nov/2026" << "Application Date Changed" << QDate(2026, 11, 14);
    QTest::newRow("before the window")  << "13/Nov/2026" << noPrivilege << kWorkingDate;
    QTest::newRow("no 31 November")     << "31/Nov/2026"
        << "\"31/Nov/2026\" Is Not A Date: November 2026 Has 30 Days" << kWorkingDate;
    // clang-format on
}

// Application Date Change: the day typed is checked once, whole.
void tst_typeddates::workingDateChange()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QDate, workingDate);
    startSchool(true);
    open(QStringLiteral("frmUtilApplicationDateChange"));
    QCOMPARE(ui.child<QLabel>("lblFrom")->text(), QStringLiteral("14/Nov/2026"));
    QCOMPARE(ui.child<QLabel>("lblTo")->text(), QStringLiteral("13/Dec/2026"));
    QDateEdit *change = picker(QStringLiteral("dtpApplicationDate"));
    QCOMPARE(change->date(), kWorkingDate);

    QVERIFY(typeDate(change, DateArrival::ClickOnDay, typed));
    keyboard::press(change, Qt::Key_Return);
    settle();
    if (ui.enabled("cmdSave"))
        ui.click("cmdSave");
    QCOMPARE(messages().texts().join(QLatin1Char('|')), told);
    QCOMPARE(common::gdtApplicationDate, workingDate);
    QCOMPARE(change->date(), workingDate);
}

void tst_typeddates::workingDateRefusedIsTypedAgain_data()
{
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QString>("typed");
    // clang-format off
    QTest::newRow("before the window, Tab")    << Leaving::Tab   << "13/Nov/2026";
    QTest::newRow("a day not opened, Enter")   << Leaving::Enter << "14/12/2026";
    // clang-format on
}

// Application Date Change: after "You Have No Privilege To Work In This
// Date", answered with Enter and the window given back, the focus is in the
// date with the whole date selected: a new date typed and Alt+S change the
// working date.
void tst_typeddates::workingDateRefusedIsTypedAgain()
{
    QFETCH(Leaving, leaving);
    QFETCH(QString, typed);
    startSchool(true);
    BoxTakesTheWindow windows(messages());
    open(QStringLiteral("frmUtilApplicationDateChange"));
    QDateEdit *change = picker(QStringLiteral("dtpApplicationDate"));
    auto *box = change->findChild<QLineEdit *>();

    QVERIFY(typeDate(change, DateArrival::ClickOnDay, typed));
    keyboard::press(change, leaving == Leaving::Tab ? Qt::Key_Tab : Qt::Key_Return);
    QVERIFY(windows.settled());
    QCOMPARE(messages().texts(), QStringList({ "You Have No Privilege To Work In This Date" }));
    QCOMPARE(QApplication::focusWidget(), change);
    QCOMPARE(change->text(), QStringLiteral("13/Dec/2026"));
    QCOMPARE(box->selectedText(), box->text());

    messages().clear();
    keyboard::type(change, QStringLiteral("30/11/2026"));
    QTest::sendKeyEvent(QTest::Press, change, Qt::Key_Alt, QString(), Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_Alt, QString(), {});
    QVERIFY(windows.settled());
    QCOMPARE(messages().texts(), QStringList({ "Application Date Changed" }));
    QCOMPARE(common::gdtApplicationDate, QDate(2026, 11, 30));
}

void tst_typeddates::calendarOpensOnTheTypedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("in letters") << "1/Jan/2015" << "2015-01-01";
    QTest::newRow("in digits")  << "29022012"   << "2012-02-29";
    // clang-format on
}

// Options: the calendar opened with the mouse after typing opens on the date
// typed; Escape closes it and the date typed stays, to be saved.
void tst_typeddates::calendarOpensOnTheTypedDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    startSchool();
    open(QStringLiteral("frmUtilOptions"));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    limit->setDate(QDate(2016, 2, 10));
    const QDate date = QDate::fromString(stored, Qt::ISODate);

    QVERIFY(typeDate(limit, DateArrival::ClickOnDay, typed));
    // The arrow at the field's right end.
    QTest::mouseClick(limit, Qt::LeftButton, {}, QPoint(limit->width() - 6, limit->height() / 2));
    settle();
    QCalendarWidget *calendar = limit->calendarWidget();
    QVERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), date);
    keyboard::press(calendar, Qt::Key_Escape);
    settle();
    QVERIFY(!calendar->isVisible());
    QCOMPARE(limit->text(), common::DisplayDate(date));

    keyboard::press(limit, Qt::Key_Tab);
    settle();
    QCOMPARE(messages().texts(), QStringList());
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Settings Saved"));
    QCOMPARE(db().scalar("SELECT DateOfBirthSetting FROM Options").toString(), stored);
}

// A refusal's example dates are never cut in two across lines, however wide
// a message box lays its text out.
void tst_typeddates::refusalKeepsTheExampleDatesWhole()
{
    startSchool();
    open(QStringLiteral("frmUtilOptions"));
    QDateEdit *limit = picker(QStringLiteral("DTPDateOfBirthSetting"));
    QVERIFY(typeDate(limit, DateArrival::ClickOnDay, QStringLiteral("31/May")));
    keyboard::press(limit, Qt::Key_Tab);
    settle();
    QCOMPARE(messages().shown().size(), 1);
    const ScriptedMessages::Shown &shown = messages().shown().first();
    platform::MsgRequest request;
    request.text = shown.text;
    request.buttons = shown.buttons;
    request.icon = shown.icon;
    request.title = shown.title;
    const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(request);
    box->show();
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    if (const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS"); !folder.isEmpty())
        box->grab().save(QDir(folder).filePath("date-refusal-message.png"));
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    for (int width = label->width(); width >= 240; width -= 2) {
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        for (const char *example : { "31/May/2027", "31/05/2027" })
            QVERIFY2(lines.filter(QLatin1String(example)).size() == 1,
                qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines.join(" | "))));
    }
}

// Academic Year Setup: a stored day the calendar has not (30 February, as a
// restore on SQLite could once bring in) shows as an empty field, never as
// the date of the year picked before; deleting that year deletes none of
// the other year's working days.
void tst_typeddates::unreadableYearDatesShowEmpty()
{
    if (TestProgramFolder::onServer())
        QSKIP("the server keeps no such day in a date column");
    startSchool();
    addYear(db(), 2, 2027, 5, false);
    QCOMPARE(db().exec("UPDATE AcademicYearSetup SET FromDate = '2027-02-30' "
                       "WHERE AcademicYearCode = 2"),
        QString());
    const int days = count(QStringLiteral("SELECT count(*) FROM ApplicationDate"));
    open(QStringLiteral("frmMasAcademicYearSetup"));
    pickYear(2026);
    QCOMPARE(picker(QStringLiteral("dtpFromDate"))->text(), QStringLiteral("01/May/2026"));
    pickYear(2027);
    QCOMPARE(picker(QStringLiteral("dtpFromDate"))->text().trimmed(), QString());
    QCOMPARE(picker(QStringLiteral("dtpToDate"))->text(), QStringLiteral("30/Apr/2028"));

    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click(QStringLiteral("cmdDelete"));
    QCOMPARE(messages().lastText(), QStringLiteral("Record Deleted"));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM AcademicYearSetup")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ApplicationDate")), days);
}

QTEST_MAIN(tst_typeddates)
#include "tst_typeddates.moc"
