// What the screens share, on small screens of the test's own: the key
// filters and the mark limit of a box, a grid emptied, the keys of a child
// screen, and the date field's checks of what the clerk does to a date.

#include "common/Dates.h"
#include "common/TextRules.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChildForms.h"
#include "screenkit/Choices.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "support/ComboPicks.h"
#include "support/DateTyping.h"
#include "support/Keyboard.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"
#include "support/Wheel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

class tst_screenkit : public QObject
{
    Q_OBJECT

private slots:
    void keyFilterOnLineEdit();
    void checkMarkLimit_data();
    void checkMarkLimit();
    void resetGrid();
    void childFormKeys();
    void aDateTheScreenSetsIsNotChecked_data();
    void aDateTheScreenSetsIsNotChecked();
    void anEmptyDateIsNotStepped_data();
    void anEmptyDateIsNotStepped();
    void aChoiceIsFollowedOncePerPick_data();
    void aChoiceIsFollowedOncePerPick();
};

void tst_screenkit::keyFilterOnLineEdit()
{
    QLineEdit edit;
    edit.setObjectName("txtName");
    screenkit::InstallKeyFilter(&edit, common::KeyFilter::Alpha);
    ScreenDriver driver(&edit);
    edit.show();
    QTest::keyClicks(&edit, "Ab1'c");
    QCOMPARE(edit.text(), QString("Abc"));
    // A paste with one refused character is refused whole.
    edit.selectAll();
    edit.insert("O'Brien");
    QCOMPARE(edit.text(), QString("Abc"));
    edit.selectAll();
    edit.insert("Mary Ann");
    QCOMPARE(edit.text(), QString("Mary Ann"));

    QLineEdit decimal;
    screenkit::InstallKeyFilter(&decimal, common::KeyFilter::Decimal);
    QTest::keyClicks(&decimal, "1.2.3a");
    QCOMPARE(decimal.text(), QString("1.2.3")); // keys are filtered, not the resulting text
}

void tst_screenkit::checkMarkLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    QTest::newRow("fraction too long") << "12.345" << 2 << 100.0 << "12.34" << false;
    QTest::newRow("bare point") << "12." << 2 << 100.0 << "12." << false;
    QTest::newRow("equal to maximum") << "100" << 2 << 100.0 << "100" << false;
    QTest::newRow("letters count as zero") << "abc" << 2 << 100.0 << "abc" << false;
    QTest::newRow("no decimals allowed") << "45.6" << 0 << 100.0 << "45." << false;
    QTest::newRow("above maximum") << "100.5" << 2 << 100.0 << "100.5" << true;
    QTest::newRow("above fractional maximum") << "999.995" << 2 << 999.99 << "999.99" << false;
}

void tst_screenkit::checkMarkLimit()
{
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(double, maximum);
    QFETCH(QString, after);
    QFETCH(bool, refused);

    TestProgramFolder folder(false);
    QLineEdit edit;
    // The screens call it on every change; each cut raises the change again.
    bool wasRefused = false;
    QObject::connect(&edit, &QLineEdit::textChanged,
        [&] { wasRefused = screenkit::CheckMarkLimit(&edit, decimals, maximum, "Mark"); });
    edit.setText(typed);
    QCOMPARE(edit.text(), after);
    QCOMPARE(wasRefused, refused);
    if (refused) {
        QCOMPARE(folder.messages.lastText(), QString("Mark Should Not Exceed 100"));
        QCOMPARE(folder.messages.shown().last().title, QString(platform::kApplicationTitle));
    } else {
        QVERIFY(folder.messages.shown().isEmpty());
    }
}

void tst_screenkit::resetGrid()
{
    QTableWidget grid(10, 5);
    screenkit::ResetGrid(&grid);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 1);
    QTableWidget summary(10, 5);
    summary.setObjectName("msgSummary");
    screenkit::ResetGrid(&summary);
    QCOMPARE(summary.rowCount(), 1);
    QCOMPARE(summary.columnCount(), 5);
}

namespace {
// A screen with a field, a tick box and an Exit button, keeping the common key rules.
class KeyScreen : public screenkit::ChildForm
{
public:
    KeyScreen()
        : screenkit::ChildForm("frmKeyScreen")
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        tick = new QCheckBox(this);
        second = new QLineEdit(this);
        exit = new QPushButton("Exit", this);
        for (QWidget *w : std::initializer_list<QWidget *> { first, tick, second, exit })
            layout->addWidget(w);
        setCancelButton(exit);
        setHelpTopic(12);
        QObject::connect(exit, &QPushButton::clicked, [this] { ++exits; });
    }
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override
    {
        return EnterMovesToNextField(control, event);
    }
    QLineEdit *first, *second;
    QCheckBox *tick;
    QPushButton *exit;
    int exits = 0;
};
} // namespace

void tst_screenkit::childFormKeys()
{
    TestProgramFolder folder(false);
    KeyScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();
    screen.first->setFocus();

    // Esc presses Exit from inside any field.
    QTest::keyClick(screen.first, Qt::Key_Escape);
    QCOMPARE(screen.exits, 1);
    // Enter walks the fields and passes a tick box without toggling it.
    QTest::keyClick(screen.first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.tick);
    QTest::keyClick(screen.tick, Qt::Key_Return);
    QVERIFY(!screen.tick->isChecked());
    QCOMPARE(QApplication::focusWidget(), screen.second);
    // On a push button Enter presses it.
    QTest::keyClick(screen.exit, Qt::Key_Return);
    QCOMPARE(screen.exits, 2);
    // F1 stores the screen's help topic.
    QTest::keyClick(screen.second, Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, 12L);
}

namespace {

// A screen with a date field whose check refuses a date after 1 Feb 2026.
class DateScreen : public screenkit::ChildForm
{
public:
    DateScreen()
        : screenkit::ChildForm("frmDateScreen")
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        date = new QDateEdit(this);
        second = new QLineEdit(this);
        for (QWidget *w : std::initializer_list<QWidget *> { first, date, second })
            layout->addWidget(w);
        screenkit::SetupDatePicker(date);
        date->setDate(QDate(2026, 1, 10));
        screenkit::SetDateCheck(date, [this] {
            if (date->date() <= QDate(2026, 2, 1))
                return true;
            platform::MsgBox(QStringLiteral("Too Late"));
            return false;
        });
    }
    // Shows the screen, active, and comes to the date by Tab from the field
    // before it: false when the focus is not in the date then.
    bool comeToTheDate()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        activateWindow();
        if (!QTest::qWaitForWindowActive(this))
            return false;
        first->setFocus();
        keyboard::press(first, Qt::Key_Tab);
        return QApplication::focusWidget() == date;
    }
    QLineEdit *first, *second;
    QDateEdit *date;
};

// What the clerk does in the field after the screen set its date.
enum class InTheField {
    Nothing,
    TypesALateDate,
    StepsWithUp,
    StepsWithTheMenu, // a right-click, then the menu's Step up
    TurnsTheWheel,
    PicksTheNextWeek, // Alt+Down, Down, Enter in the calendar
    TypesThenLooksInTheCalendar, // a late date typed, Alt+Down, Down, Escape
    TypesAheadOfTheCalendar, // Alt+Down, a date typed before the calendar has closed
};

// A right-click on the date, through the window as the mouse comes (the
// window makes it the field's menu), then a click on the menu's `entry`.
// Whether the entry was there to click, and whether it was offered.
struct MenuClick
{
    bool found = false;
    bool enabled = false;
};

MenuClick clickInTheMenu(DateScreen &screen, const QString &entry)
{
    auto *box = screen.date->findChild<QLineEdit *>();
    MenuClick click;
    // The menu runs its own loop until it closes.
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        waiting.stop();
        // A window manager keeps the screen's window the active one while
        // its menu is up (the test platform makes the menu's window the
        // active one, and none once it closes).
        screen.windowHandle()->requestActivate();
        QApplication::processEvents();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text().remove(QLatin1Char('&')) == entry) {
                click = { true, action->isEnabled() };
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                break;
            }
        }
        // An entry not offered leaves the menu open.
        if (QApplication::activePopupWidget() == menu)
            menu->close();
    });
    waiting.start(0);
    QTest::mouseClick(
        screen.windowHandle(), Qt::RightButton, {}, box->mapTo(&screen, box->rect().center()));
    QApplication::processEvents();
    waiting.stop();
    return click;
}

} // namespace

Q_DECLARE_METATYPE(InTheField)

void tst_screenkit::aDateTheScreenSetsIsNotChecked_data()
{
    QTest::addColumn<QDate>("set"); // by the screen, the focus in the field; none: not set
    QTest::addColumn<InTheField>("clerk");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QDate>("held"); // once the field is left
    const QDate late(2026, 3, 1);
    const QDate fine(2026, 1, 20);
    const QDate arrival(2026, 1, 10);
    const QDate limit(2026, 2, 1);
    // clang-format off
    QTest::newRow("a late date set, left as it is")   << late  << InTheField::Nothing        << false << late;
    QTest::newRow("a late date set, one typed")       << late  << InTheField::TypesALateDate << true  << late;
    QTest::newRow("a date set, a late one typed")     << fine  << InTheField::TypesALateDate << true  << fine;
    QTest::newRow("no date set, a late one typed")    << QDate() << InTheField::TypesALateDate << true << arrival;
    QTest::newRow("the limit set, a step up")         << limit << InTheField::StepsWithUp    << true  << limit;
    QTest::newRow("the limit set, the wheel")         << limit << InTheField::TurnsTheWheel  << true  << limit;
    QTest::newRow("the limit set, the menu's step")   << limit << InTheField::StepsWithTheMenu << true << limit;
    QTest::newRow("a date set, the menu's step")      << fine  << InTheField::StepsWithTheMenu << false << fine.addDays(1);
    QTest::newRow("the limit set, the calendar")      << limit << InTheField::PicksTheNextWeek << true << limit;
    QTest::newRow("a late date typed, the calendar left") << QDate() << InTheField::TypesThenLooksInTheCalendar << true << arrival;
    QTest::newRow("a date typed ahead of the calendar") << QDate() << InTheField::TypesAheadOfTheCalendar << false << QDate(2026, 1, 15);
    // clang-format on
}

// A date the screen sets while the clerk is in the field is the field's
// date from then on: never checked, never given up for the date the field
// had when the clerk came; what the clerk types, steps, turns or picks is
// checked as ever, and a refusal gives way to the date the screen set.
void tst_screenkit::aDateTheScreenSetsIsNotChecked()
{
    QFETCH(QDate, set);
    QFETCH(InTheField, clerk);
    QFETCH(bool, refused);
    QFETCH(QDate, held);
    TestProgramFolder folder(false);
    DateScreen screen;
    QVERIFY(screen.comeToTheDate());

    if (set.isValid())
        screen.date->setDate(set);
    auto pressInThePopup = [](Qt::Key key) {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
        QApplication::processEvents();
    };
    auto altDown = [&screen] {
        QTest::sendKeyEvent(QTest::Press, screen.date, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::keyClick(screen.date, Qt::Key_Down, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, screen.date, Qt::Key_Alt, QString(), {});
        QApplication::processEvents();
    };
    switch (clerk) {
    case InTheField::Nothing:
        break;
    case InTheField::TypesALateDate:
        keyboard::type(screen.date, "15/Mar/2026");
        break;
    case InTheField::StepsWithUp:
        keyboard::press(screen.date, Qt::Key_Up);
        break;
    case InTheField::TurnsTheWheel:
        wheel::turn(screen.date, 1);
        break;
    case InTheField::StepsWithTheMenu: {
        const MenuClick click = clickInTheMenu(screen, QStringLiteral("Step up"));
        QVERIFY(click.found && click.enabled);
        break;
    }
    case InTheField::PicksTheNextWeek:
        altDown();
        pressInThePopup(Qt::Key_Down);
        pressInThePopup(Qt::Key_Return);
        break;
    case InTheField::TypesThenLooksInTheCalendar:
        keyboard::type(screen.date, "15/Mar/2026");
        altDown();
        QCOMPARE(screen.date->calendarWidget()->selectedDate(), QDate(2026, 3, 15));
        pressInThePopup(Qt::Key_Down);
        pressInThePopup(Qt::Key_Escape);
        break;
    case InTheField::TypesAheadOfTheCalendar: {
        altDown();
        // Every key reaches the calendar's days, queued before the first
        // one closed it.
        auto *days = QApplication::activePopupWidget()->focusWidget();
        QVERIFY(days);
        typeAhead(days, QStringLiteral("15/1/2026"));
        break;
    }
    }
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), screen.date);
    if (refused && clerk != InTheField::Nothing && clerk != InTheField::TypesALateDate)
        QVERIFY(screen.date->text() != common::DisplayDate(held));
    keyboard::press(screen.date, Qt::Key_Tab);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QCOMPARE(folder.messages.texts(), refused ? QStringList({ "Too Late" }) : QStringList());
    QCOMPARE(screen.date->date(), held);
    QCOMPARE(screen.date->text(), common::DisplayDate(held));
    QCOMPARE(
        QApplication::focusWidget(), refused ? static_cast<QWidget *>(screen.date) : screen.second);
}

void tst_screenkit::anEmptyDateIsNotStepped_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Step up") << "Step up";
    QTest::newRow("Step down") << "Step down";
}

// A field with no date (one stored that is no date) has no date to step
// from, whichever way the step comes: its menu's steps are not offered, as
// the arrows and the wheel step nothing there. The screen's check lets any
// date by, as it lets a made-up one by.
void tst_screenkit::anEmptyDateIsNotStepped()
{
    QFETCH(QString, entry);
    TestProgramFolder folder(false);
    DateScreen screen;
    screenkit::ShowStoredDate(screen.date, QDate());
    QVERIFY(screen.comeToTheDate());

    const MenuClick click = clickInTheMenu(screen, entry);
    QVERIFY(click.found);
    QVERIFY(!click.enabled);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    QCOMPARE(screen.date->text().trimmed(), QString());
    // The arrows and the wheel, as ever.
    keyboard::press(screen.date, Qt::Key_Up);
    wheel::turn(screen.date, -1);
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    keyboard::press(screen.date, Qt::Key_Tab);
    QCOMPARE(folder.messages.texts(), QStringList());
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    QVERIFY(!screenkit::FieldDate(screen.date).isValid());

    // A field with a date steps by the menu as before.
    screenkit::ShowStoredDate(screen.date, QDate(2026, 1, 20));
    screen.date->setFocus();
    const MenuClick step = clickInTheMenu(screen, entry);
    QVERIFY(step.found && step.enabled);
    QCOMPARE(screen.date->date(), QDate(2026, 1, entry == QLatin1String("Step up") ? 21 : 19));
}

void tst_screenkit::aChoiceIsFollowedOncePerPick_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("asks"); // the handler asks the clerk, as a failed read tells him
    QTest::addColumn<int>("runs"); // of the screen's handler
    for (const bool asks : { false, true }) {
        const char *asking = asks ? ", the handler asking" : "";
        QTest::addRow("another item clicked in the list%s", asking) << "other" << asks << 1;
        QTest::addRow("the item already chosen clicked in the list%s", asking)
            << "same" << asks << 1;
        QTest::addRow("the next item by the arrow key%s", asking) << "key" << asks << 1;
        QTest::addRow("the screen's own choice%s", asking) << "screen" << asks << 1;
        QTest::addRow("the screen's own choice, then clicked in the list%s", asking)
            << "screen, then same" << asks << 2;
    }
}

// A choice is followed once for each pick, the clerk's or the screen's, and
// a pick of the item already chosen is followed too: a screen reads again
// what a choice read when the clerk chooses it again. A handler that asks
// the clerk something (a read that failed, told) is not run a second time
// once he has answered.
void tst_screenkit::aChoiceIsFollowedOncePerPick()
{
    QFETCH(QString, way);
    QFETCH(bool, asks);
    QFETCH(int, runs);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QComboBox(&window);
    box->addItems({ QStringLiteral(" "), QStringLiteral("VII"), QStringLiteral("VIII") });
    box->setCurrentIndex(1);
    layout->addWidget(box);
    window.resize(240, 80);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int followed = 0;
    screenkit::followChoice(box, &window, [&followed, asks] {
        ++followed;
        // A message box runs its own event loop until the clerk answers.
        if (asks) {
            QEventLoop answered;
            QTimer::singleShot(0, &answered, &QEventLoop::quit);
            answered.exec();
        }
    });
    if (way == "other") {
        QVERIFY(clickItemOfList(box, QStringLiteral("VIII")));
    } else if (way == "same") {
        QVERIFY(clickItemOfList(box, QStringLiteral("VII")));
    } else if (way == "key") {
        box->setFocus();
        keyboard::press(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("VIII"));
    } else {
        box->setCurrentIndex(2);
        QCoreApplication::processEvents();
        if (way.endsWith(QLatin1String("same")))
            QVERIFY(clickItemOfList(box, QStringLiteral("VIII")));
    }
    QCOMPARE(followed, runs);
}

QTEST_MAIN(tst_screenkit)
#include "tst_screenkit.moc"
