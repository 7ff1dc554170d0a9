// A clerk's day on every screen, on a generated school in a main window of
// 1024 x 738: each screen opens with a control focused and its access keys
// its own; a date picker's Esc closes only its calendar; no text box takes a
// hidden character; a date typed into the Options picker is saved as shown;
// message boxes show their whole title; workbooks and text reports are the
// user's alone; one copy runs per user and program folder; and names in the
// Indian scripts are drawn.

#include "SchoolWindowFixture.h"

#include "averagelists/AverageTextReports.h"
#include "common/Dates.h"
#include "common/ProgramFolder.h"
#include "platform/FileOpener.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "screenkit/ChildForms.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/Widgets.h"
#include "support/Keyboard.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

class tst_officeday : public QObject, private SchoolWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyScreen_opensWithAControlFocused_data();
    void everyScreen_opensWithAControlFocused();
    void userPrivileges_altN_startsANewGrant();
    void teacherSearch_altR_pressesSearch_notTheReportsMenu();
    void everyScreen_altLetterNoButtonAnswers_typesNothing_data();
    void everyScreen_altLetterNoButtonAnswers_typesNothing();
    void studentSearches_altLetter_typesNothing_altGrTypes();
    void relievingSearch_altS_typesNothing_andTheSearchFinds();

    void everyScreen_datePickerEsc_closesOnlyTheCalendar_data();
    void everyScreen_datePickerEsc_closesOnlyTheCalendar();

    void everyScreen_textBoxes_refuseHiddenCharacters_data();
    void everyScreen_textBoxes_refuseHiddenCharacters();
    void everyScreen_textBoxes_takeBlankSpacesAsPlain_data();
    void everyScreen_textBoxes_takeBlankSpacesAsPlain();
    void everyScreen_textBoxes_refuseAnOverlongPasteWhole_data();
    void everyScreen_textBoxes_refuseAnOverlongPasteWhole();
    void masterName_pastedWithCarriageReturn_isRefusedAndNotStored();

    void options_typedBirthLimit_isSavedAsShown_data();
    void options_typedBirthLimit_isSavedAsShown();

    void messageBox_isAsWideAsItsTitle();

    void exports_andTextReports_areOwnerOnly();

    void singleCopy_perUserAndProgramFolder();

    void indianScriptNames_areDrawn();

private:
    QWidget *open(const QString &form);
    static QStringList screens();
    // The screens, the searches they open and the name list, which no
    // menu item opens.
    static QStringList screensWithTextBoxes();
    ScriptedMessages m_messages;
};

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

bool inside(const QWidget *screen, const QWidget *w)
{
    return w && (w == screen || screen->isAncestorOf(w));
}

// The text boxes a user types into: not the boxes inside date pickers.
QList<QLineEdit *> textBoxes(QWidget *screen)
{
    QList<QLineEdit *> boxes;
    for (QLineEdit *edit : screen->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            boxes << edit;
    return boxes;
}

QFileDevice::Permissions ownerOnlyFile()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser;
}

QFileDevice::Permissions ownerOnlyFolder()
{
    return ownerOnlyFile() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
}

} // namespace

void tst_officeday::initTestCase()
{
    startSchool(QStringLiteral("officeday"),
        { QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (2, 'Kerala')") });
    platform::setFileOpener([](const QString &) { return true; });
}

void tst_officeday::cleanupTestCase()
{
    platform::setFileOpener(nullptr);
    finishSchool();
}

void tst_officeday::init()
{
    m_messages.clear();
    platform::setMessageService(&m_messages);
}

void tst_officeday::cleanup()
{
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_school)
        platform::setMessageService(&m_school->messages);
}

QWidget *tst_officeday::open(const QString &form)
{
    if (!screenkit::ShowChildForm(form))
        return nullptr;
    settle();
    return screenkit::LoadedForm(form);
}

QStringList tst_officeday::screens()
{
    QStringList forms;
    shell::mdiScorelens *main = shell::mdiScorelens::loaded();
    if (!main)
        return forms;
    QStringList items = main->menuItemNames();
    items.sort();
    for (const QString &item : items) {
        const QString form = shell::mdiScorelens::formOfMenuItem(item);
        if (!form.isEmpty() && !forms.contains(form))
            forms << form;
    }
    for (const char *more : { "frmTeacherSearch", "frmUtilUserPrivileges" })
        if (!forms.contains(QLatin1String(more)))
            forms << QString::fromLatin1(more);
    return forms;
}

QStringList tst_officeday::screensWithTextBoxes()
{
    QStringList forms = screens();
    for (const char *more : { "frmMasStudentMasterSearch", "frmMasStudentAdmissionSearch",
             "frmMasStudentRelievingSearch", "frmStudentList" })
        if (!forms.contains(QLatin1String(more)))
            forms << QString::fromLatin1(more);
    return forms;
}

// ---- Focus and access keys ------------------------------------------------------------------

void tst_officeday::everyScreen_opensWithAControlFocused_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &form : screens())
        QTest::newRow(qPrintable(form)) << form;
}

void tst_officeday::everyScreen_opensWithAControlFocused()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    // The about box is a picture with two buttons; the rest are forms.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(inside(screen, focus) && focus != screen,
        qPrintable(QStringLiteral("%1: focus on %2")
                       .arg(form,
                           focus ? focus->objectName() + QLatin1Char(' ')
                                   + QLatin1String(focus->metaObject()->className())
                                 : QStringLiteral("nothing"))));
    QVERIFY(focus->isEnabled());
}

void tst_officeday::userPrivileges_altN_startsANewGrant()
{
    QWidget *screen = open(QStringLiteral("frmUtilUserPrivileges"));
    QVERIFY(screen);
    auto *cmdNew = screen->findChild<QPushButton *>(QStringLiteral("cmdNew"));
    QVERIFY(cmdNew && cmdNew->isEnabled());
    QSignalSpy clicked(cmdNew, &QPushButton::clicked);
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    settle();
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!cmdNew->isEnabled()); // the screen is in its New state
}

void tst_officeday::teacherSearch_altR_pressesSearch_notTheReportsMenu()
{
    m_main->grantMenuItem(QStringLiteral("mnuReports"));
    QWidget *screen = open(QStringLiteral("frmTeacherSearch"));
    QVERIFY(screen);
    auto *cmdSearch = screen->findChild<QPushButton *>(QStringLiteral("cmdSearch"));
    QVERIFY(cmdSearch);
    QSignalSpy clicked(cmdSearch, &QPushButton::clicked);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(inside(screen, focus));
    QTest::keyClick(focus, Qt::Key_R, Qt::AltModifier);
    settle();
    QCOMPARE(clicked.count(), 1);
    QMenu *reports = m_main->findChild<QMenu *>(QStringLiteral("mnuReports"));
    QVERIFY(reports);
    QVERIFY(!reports->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    // With no screen in front the menu bar keeps its keys.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    m_main->activateWindow();
    settle();
    QTest::keyClick(m_main, Qt::Key_R, Qt::AltModifier);
    settle();
    QVERIFY(reports->isVisible());
    reports->close();
    settle();
    m_main->revokeMenuItems();
}

void tst_officeday::everyScreen_altLetterNoButtonAnswers_typesNothing_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &form : screensWithTextBoxes())
        QTest::newRow(qPrintable(form)) << form;
}

// Alt and a letter that neither a control of the screen nor the menu bar
// underlines types nothing into the box the clerk is in.
void tst_officeday::everyScreen_altLetterNoButtonAnswers_typesNothing()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    QList<QKeySequence> taken;
    for (QAction *menu : m_main->menuBar()->actions())
        taken << QKeySequence::mnemonic(menu->text());
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
        taken << QKeySequence::mnemonic(button->text());
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (label->buddy())
            taken << QKeySequence::mnemonic(label->text());
    auto typable = [](const QLineEdit *box) {
        return box->isVisible() && box->isEnabled() && !box->isReadOnly();
    };
    QList<QLineEdit *> boxes = textBoxes(screen);
    // A screen whose boxes wait for New is tried after New.
    auto *cmdNew = screen->findChild<QPushButton *>(QStringLiteral("cmdNew"));
    if (std::none_of(boxes.begin(), boxes.end(), typable) && cmdNew && cmdNew->isEnabled()) {
        QTest::mouseClick(cmdNew, Qt::LeftButton);
        settle();
    }
    const qsizetype shown = m_messages.shown().size();
    int tried = 0;
    for (QLineEdit *box : boxes) {
        if (!typable(box))
            continue;
        box->setFocus(Qt::MouseFocusReason);
        settle();
        if (!inside(screen, QApplication::focusWidget()))
            continue;
        const QString before = box->text();
        for (int letter = Qt::Key_A; letter <= Qt::Key_Z; ++letter) {
            if (taken.contains(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(letter)))))
                continue;
            keyboard::alt(box, Qt::Key(letter));
            QVERIFY2(box->text() == before,
                qPrintable(QStringLiteral("%1 took Alt+%2: %3")
                               .arg(box->objectName(), QChar(letter), box->text())));
            ++tried;
        }
        if (screenkit::LoadedForm(form) != screen)
            break;
    }
    QCOMPARE(m_messages.shown().size(), shown);
    if (tried == 0)
        QSKIP("No text box open to typing on this screen.");
}

// The student search's admission number takes "102" and no letter of Alt+A;
// a letter typed with AltGr (as it comes from the desktop either way) is
// typed as any other.
void tst_officeday::studentSearches_altLetter_typesNothing_altGrTypes()
{
    QWidget *screen = open(QStringLiteral("frmMasStudentMasterSearch"));
    QVERIFY(screen);
    auto *number = screen->findChild<QLineEdit *>(QStringLiteral("txtAdmissionNo"));
    QTest::mouseClick(number, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), number);
    keyboard::type(number, QStringLiteral("102"));
    keyboard::alt(number, Qt::Key_A);
    QCOMPARE(number->text(), QStringLiteral("102"));

    auto *name = screen->findChild<QLineEdit *>(QStringLiteral("txtstudentName"));
    QTest::mouseClick(name, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), name);
    keyboard::type(name, QStringLiteral("Ann"));
    keyboard::chord(name, Qt::GroupSwitchModifier, Qt::Key_A, QStringLiteral("\u0105"));
    keyboard::chord(
        name, Qt::ControlModifier | Qt::AltModifier, Qt::Key_A, QStringLiteral("\u00e4"));
    QCOMPARE(name->text(), QStringLiteral("Ann\u0105\u00e4"));
    QVERIFY(m_messages.shown().isEmpty());
}

// The relieving search: Alt+S, which no control there answers, leaves the
// admission number as typed, and Alt+R finds the student.
void tst_officeday::relievingSearch_altS_typesNothing_andTheSearchFinds()
{
    QSqlQuery student(common::gobjConnection());
    QVERIFY(student.exec(QStringLiteral(
        "SELECT StudentCode, OptionalAdmissionNo FROM StudentMaster ORDER BY StudentCode")));
    QVERIFY(student.next());
    const int code = student.value(0).toInt();
    const QString admissionNo = student.value(1).toString();
    QSqlQuery relieve(common::gobjConnection());
    relieve.prepare(
        QStringLiteral("UPDATE StudentMaster SET TCNo = 'TC-ALT', RelievingReason = "
                       "'Left', RelievingDate = :d, TCDate = :d WHERE StudentCode = :s"));
    relieve.bindValue(QStringLiteral(":d"), QDate(2025, 6, 2));
    relieve.bindValue(QStringLiteral(":s"), code);
    QVERIFY2(relieve.exec(), qPrintable(relieve.lastError().text()));

    QWidget *screen = open(QStringLiteral("frmMasStudentRelievingSearch"));
    QVERIFY(screen);
    auto *number = screen->findChild<QLineEdit *>(QStringLiteral("txtAdmissionNo"));
    QTest::mouseClick(number, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), number);
    keyboard::type(number, admissionNo);
    keyboard::alt(number, Qt::Key_S);
    QCOMPARE(number->text(), admissionNo);
    keyboard::alt(number, Qt::Key_R);
    QTest::qWait(50);
    settle();
    QCOMPARE(m_messages.texts(), QStringList());
    auto *grid = screen->findChild<QTableView *>(QStringLiteral("dgdDetails"));
    QVERIFY(grid->model()->rowCount() >= 1);
    QCOMPARE(grid->model()->index(0, 1).data().toString(), admissionNo);

    relieve.prepare(QStringLiteral("UPDATE StudentMaster SET TCNo = '', RelievingReason = '', "
                                   "RelievingDate = NULL, TCDate = NULL WHERE StudentCode = :s"));
    relieve.bindValue(QStringLiteral(":s"), code);
    QVERIFY2(relieve.exec(), qPrintable(relieve.lastError().text()));
}

// ---- Date pickers -----------------------------------------------------------------------------

void tst_officeday::everyScreen_datePickerEsc_closesOnlyTheCalendar_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &form : screens())
        QTest::newRow(qPrintable(form)) << form;
}

void tst_officeday::everyScreen_datePickerEsc_closesOnlyTheCalendar()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    QList<QDateEdit *> pickers;
    for (QDateEdit *picker : screen->findChildren<QDateEdit *>())
        if (picker->calendarPopup() && picker->isVisible() && picker->isEnabled()
            && !picker->isReadOnly())
            pickers << picker;
    if (pickers.isEmpty())
        QSKIP("No date picker open to the user when the screen opens.");
    for (QDateEdit *picker : pickers) {
        // The drop-down arrow at the picker's right end.
        const QPoint arrow(picker->width() - 6, picker->height() / 2);
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, arrow);
        settle();
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY2(popup, qPrintable(picker->objectName()));
        QVERIFY(popup->isAncestorOf(picker->calendarWidget()) || popup == picker->calendarWidget());
        QWidget *keys = popup->focusWidget() ? popup->focusWidget() : popup;
        const QDate before = picker->date();
        QTest::keyClick(keys, Qt::Key_Escape);
        settle();
        QVERIFY2(!popup->isVisible(), qPrintable(picker->objectName()));
        QVERIFY2(screenkit::LoadedForm(form) == screen,
            qPrintable(picker->objectName() + QStringLiteral(" closed the screen")));
        QCOMPARE(picker->date(), before);
        // Leaving the picker then is no change of its date either.
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Tab);
        settle();
        QVERIFY2(screenkit::LoadedForm(form) == screen, qPrintable(form));
        QVERIFY2(
            m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));
    }
}

// ---- Hidden characters ------------------------------------------------------------------------

void tst_officeday::everyScreen_textBoxes_refuseHiddenCharacters_data()
{
    QTest::addColumn<QString>("form");
    for (const QString &form : screensWithTextBoxes())
        QTest::newRow(qPrintable(form)) << form;
}

void tst_officeday::everyScreen_textBoxes_refuseHiddenCharacters()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    const QList<QLineEdit *> boxes = textBoxes(screen);
    if (boxes.isEmpty())
        QSKIP("No text box on this screen.");
    // The hidden character comes first, so that a box that cuts a paste to
    // its length still meets it.
    const char32_t hidden[] = {
        U'\r', U'\b', 0, U'\t', U'\n', 0x1b,
        0x202e, // the direction marks
        0x202a, 0x2066, 0x200f, 0x200e,
        0x2028, // the line and paragraph separators
        0x2029,
        0x200b, // zero-width space
        0xfeff, // byte order mark
        0x2060, // word joiner
        0x00ad, // soft hyphen
        0xe0001, // a language tag, beyond the first plane
        0x3164, // the Hangul fillers, letters that draw nothing
        0x115f, 0xffa0,
        0xfe0f, // variation selectors, marks that draw nothing
        0xe0100,
        0x034f, // the combining grapheme joiner
        0x180e, // the Mongolian vowel separator
    };
    for (QLineEdit *box : boxes) {
        // A box read-only in the screen's present mode takes typing in
        // another (a restore's source path): it is tried as typed into.
        const bool readOnly = box->isReadOnly();
        box->setReadOnly(false);
        for (const char32_t c : hidden) {
            box->setText(QString());
            const QString before = box->text();
            // A paste goes in as one insertion, whole or not at all.
            box->insert(QStringView(QChar::fromUcs4(c)).toString() + QStringLiteral("12"));
            QVERIFY2(box->text() == before,
                qPrintable(QStringLiteral("%1 took U+%2")
                               .arg(box->objectName())
                               .arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
        box->setReadOnly(readOnly);
    }
}

void tst_officeday::everyScreen_textBoxes_takeBlankSpacesAsPlain_data()
{
    everyScreen_textBoxes_refuseHiddenCharacters_data();
}

void tst_officeday::everyScreen_textBoxes_takeBlankSpacesAsPlain()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    const QList<QLineEdit *> boxes = textBoxes(screen);
    if (boxes.isEmpty())
        QSKIP("No text box on this screen.");
    // Spaces that look like the plain one: a box that takes a space holds
    // the plain one in their place, a box that takes none refuses them.
    const char32_t blanks[] = { 0x00a0, 0x3000, 0x2800, 0x2007, 0x202f, 0x205f, 0x1680 };
    for (QLineEdit *box : boxes) {
        const bool readOnly = box->isReadOnly();
        box->setReadOnly(false);
        for (const char32_t c : blanks) {
            box->setText(QString());
            box->insert(QStringLiteral("1") + QString::fromUcs4(&c, 1) + QStringLiteral("2"));
            QVERIFY2(box->text().isEmpty() || box->text() == QLatin1String("1 2"),
                qPrintable(QStringLiteral("%1 took U+%2 as \"%3\"")
                               .arg(box->objectName())
                               .arg(uint(c), 4, 16, QLatin1Char('0'))
                               .arg(box->text())));
        }
        box->setReadOnly(readOnly);
    }
}

void tst_officeday::everyScreen_textBoxes_refuseAnOverlongPasteWhole_data()
{
    everyScreen_textBoxes_refuseHiddenCharacters_data();
}

void tst_officeday::everyScreen_textBoxes_refuseAnOverlongPasteWhole()
{
    QFETCH(QString, form);
    QWidget *screen = open(form);
    if (!screen)
        QSKIP("The screen closes itself on a school like this one.");
    const QList<QLineEdit *> boxes = textBoxes(screen);
    if (boxes.isEmpty())
        QSKIP("No text box on this screen.");
    // Digits, which every box that takes anything takes, more of them than
    // any box takes: cut to the box's length, they would be a number the
    // user never chose.
    const QString overlong(400, QLatin1Char('1'));
    for (QLineEdit *box : boxes) {
        // The mark entry keeps the subject's maximum in a hidden box of its
        // own that no key reaches.
        if (box->objectName() == QLatin1String("txtmaximumallowed"))
            continue;
        const bool readOnly = box->isReadOnly();
        box->setReadOnly(false);
        box->setText(QString());
        box->insert(overlong);
        QVERIFY2(box->text().isEmpty(),
            qPrintable(QStringLiteral("%1 took %2 of the pasted characters")
                           .arg(box->objectName())
                           .arg(box->text().size())));
        box->setReadOnly(readOnly);
    }
}

void tst_officeday::masterName_pastedWithCarriageReturn_isRefusedAndNotStored()
{
    // The Alpha key filter of the masters let Enter's and Backspace's codes
    // through as characters of a pasted name.
    QVERIFY(!screenkit::PassesKeyFilter(QStringLiteral("Goa\r"), common::KeyFilter::Alpha));
    QVERIFY(!screenkit::PassesKeyFilter(QStringLiteral("Go\ba"), common::KeyFilter::AlphaNumeric));
    QVERIFY(screenkit::PassesKeyFilter(QStringLiteral("Goa"), common::KeyFilter::Alpha));
    // A Malayalam name keeps the joiners its letters need.
    QVERIFY(!common::HasHiddenCharacter(QStringLiteral("അനന്തു")));
    QVERIFY(!common::HasHiddenCharacter(QStringLiteral("ന്\u200d")));

    QWidget *screen = open(QStringLiteral("frmMasStateMaster"));
    QVERIFY(screen);
    auto *name = screen->findChild<QLineEdit *>(QStringLiteral("txtStateName"));
    QVERIFY(name);
    name->setText(QString());
    name->insert(QStringLiteral("Goa\r"));
    QCOMPARE(name->text(), QString());
    QSqlQuery stored(common::gobjConnection());
    QVERIFY(stored.exec(
        QStringLiteral("SELECT COUNT(*) FROM StateMaster WHERE StateName LIKE 'Goa%'")));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), 0);
}

// ---- Options: a typed date-of-birth limit ----------------------------------------------------

void tst_officeday::options_typedBirthLimit_isSavedAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaveBy"); // how the typing ends
    QTest::addColumn<QString>("stored"); // empty: nothing saved
    QTest::newRow("Enter, then Save") << "15/Mar/2012"
                                      << "enter"
                                      << "2012-03-15";
    QTest::newRow("Alt+S straight from the picker") << "15/Mar/2012"
                                                    << "altS"
                                                    << "2012-03-15";
    QTest::newRow("not before the working date") << "15/Mar/2026"
                                                 << "altS"
                                                 << "";
}

void tst_officeday::options_typedBirthLimit_isSavedAsShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, leaveBy);
    QFETCH(QString, stored);
    {
        QSqlQuery clear(common::gobjConnection());
        QVERIFY(clear.exec(QStringLiteral("UPDATE Options SET DateOfBirthSetting = NULL")));
    }
    common::gvarDateOfBirthSetting = QString();
    QWidget *screen = open(QStringLiteral("frmUtilOptions"));
    QVERIFY(screen);
    auto *picker = screen->findChild<QDateEdit *>(QStringLiteral("DTPDateOfBirthSetting"));
    auto *label = screen->findChild<QLabel *>(QStringLiteral("lblDateOfBirthSetting"));
    auto *save = screen->findChild<QPushButton *>(QStringLiteral("cmdSave"));
    QVERIFY(picker && label && save);
    QCOMPARE(label->text(), QString());

    picker->setFocus();
    settle();
    // Typed whole over the date selected on arrival, as a keyboard sends it.
    keyboard::type(picker, typed);
    settle();
    if (leaveBy == QLatin1String("enter")) {
        QTest::keyClick(picker, Qt::Key_Return);
        settle();
        QCOMPARE(label->text(), typed);
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    } else {
        // The access key reads the date typed first, which enables Save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    }
    settle();

    QSqlQuery row(common::gobjConnection());
    QVERIFY(row.exec(QStringLiteral("SELECT DateOfBirthSetting FROM Options")));
    const bool hasRow = row.next();
    const QString saved = hasRow ? row.value(0).toString().left(10) : QString();
    QCOMPARE(picker->date(), common::ReadDisplayDate(typed));
    if (stored.isEmpty()) {
        QVERIFY(!m_messages.texts().contains(QStringLiteral("Settings Saved")));
        QVERIFY(m_messages.texts().contains(
            QStringLiteral("Date Of Birth Should be Less than Application Date")));
        QCOMPARE(saved, QString());
        QCOMPARE(label->text(), QString());
    } else {
        QCOMPARE(m_messages.texts(), QStringList { QStringLiteral("Settings Saved") });
        QCOMPARE(saved, stored);
        QCOMPARE(label->text(), typed);
        QCOMPARE(common::gvarDateOfBirthSetting, typed);
    }
}

// ---- Message boxes ----------------------------------------------------------------------------

void tst_officeday::messageBox_isAsWideAsItsTitle()
{
    platform::MsgRequest request;
    request.text = QStringLiteral("Saved");
    request.title = QString::fromLatin1(platform::kApplicationTitle);
    const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(request);
    box->show();
    settle();
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // The title, the frame's icon and its three buttons.
    const int title = QFontMetrics(bold).horizontalAdvance(request.title);
    QVERIFY2(box->width() >= title + 3 * 24 + 24,
        qPrintable(QStringLiteral("box %1, title %2").arg(box->width()).arg(title)));
    box->grab().save(QStringLiteral("screenshots/messagebox.png"));
    box->close();
}

// ---- Files of names and marks -----------------------------------------------------------------

void tst_officeday::exports_andTextReports_areOwnerOnly()
{
#ifndef Q_OS_UNIX
    QSKIP("Owner-only files are a matter of the file system's access lists here.");
#endif
    const QString exports = common::ProgramPath(QStringLiteral("Exports"));
    // A folder left open by an earlier version is closed again.
    QVERIFY(QDir().mkpath(exports));
    QVERIFY(QFile::setPermissions(exports, QFileDevice::Permissions(0x7755)));

    platform::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("അനന്തു"));
    QString error;
    QString written;
    QVERIFY2(screenkit::ExportSheetToExcel(sheet, QStringLiteral("Rank List"),
                 QDateTime::currentDateTime(), &error, &written),
        qPrintable(error));
    QCOMPARE(
        QFileInfo(exports).permissions() & QFileDevice::Permissions(0x7777), ownerOnlyFolder());
    QCOMPARE(QFileInfo(written).permissions() & QFileDevice::Permissions(0x7777), ownerOnlyFile());

    // A text report, new or written over one readable by all.
    const QString summary = common::ProgramPath(QStringLiteral("Summary.txt"));
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(averagelists::WriteTextReport(summary, { QStringLiteral("Anandu 91.50") }, &error),
            qPrintable(error));
        QCOMPARE(
            QFileInfo(summary).permissions() & QFileDevice::Permissions(0x7777), ownerOnlyFile());
        QVERIFY(QFile::setPermissions(summary, QFileDevice::Permissions(0x6644)));
    }
}

// ---- One copy ---------------------------------------------------------------------------------

void tst_officeday::singleCopy_perUserAndProgramFolder()
{
    const QString ownFolder = common::ProgramFolder();
    platform::releaseSingleInstance();
    platform::setSingleInstanceKey(QStringLiteral("scorelens-officeday-lock"));
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString link = other.filePath(QStringLiteral("same"));
    QVERIFY(QFile::link(ownFolder, link));

    QVERIFY(platform::acquireSingleInstance());
    const QString ownLock = platform::singleInstanceLockPath();
    // Not in the temporary folder that every user shares.
    QVERIFY(QFileInfo(ownLock).absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
#ifdef Q_OS_UNIX
    QCOMPARE(QFileInfo(QFileInfo(ownLock).absolutePath()).ownerId(), uint(::getuid()));
    QVERIFY(!(QFileInfo(QFileInfo(ownLock).absolutePath()).permissions()
        & (QFileDevice::WriteOther | QFileDevice::WriteGroup)));
#endif

    // A copy on another program folder runs beside this one...
    common::SetProgramFolder(other.path());
    const QString otherLock = platform::singleInstanceLockPath();
    QVERIFY(otherLock != ownLock);
    {
        QLockFile copy(otherLock);
        QVERIFY(copy.tryLock(0));
    }
    // ...while one on the same folder, however it is spelt, is turned away.
    common::SetProgramFolder(link);
    QCOMPARE(platform::singleInstanceLockPath(), ownLock);
    {
        QLockFile copy(platform::singleInstanceLockPath());
        QVERIFY(!copy.tryLock(0));
    }
    common::SetProgramFolder(ownFolder);
    platform::releaseSingleInstance();
}

// ---- Indian scripts ---------------------------------------------------------------------------

void tst_officeday::indianScriptNames_areDrawn()
{
    const struct
    {
        QFontDatabase::WritingSystem system;
        const char *name;
    } scripts[] = {
        { QFontDatabase::Malayalam, "Malayalam" },
        { QFontDatabase::Tamil, "Tamil" },
        { QFontDatabase::Devanagari, "Devanagari" },
        { QFontDatabase::Kannada, "Kannada" },
        { QFontDatabase::Telugu, "Telugu" },
    };
    for (const auto &script : scripts)
        QVERIFY2(!QFontDatabase::families(script.system).isEmpty(), script.name);

    // A grid as the screens show names: the name's letters come from some
    // font, never as empty boxes.
    QTableWidget grid(2, 1);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("അനന്തു")));
    grid.setItem(1, 0, new QTableWidgetItem(QStringLiteral("முருகன்")));
    grid.resize(300, 120);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.grab().save(QStringLiteral("screenshots/indian-names.png"));
    const QString name = QStringLiteral("അനന്തു");
    bool drawn = false;
    for (const QString &family : QFontDatabase::families(QFontDatabase::Malayalam)) {
        QFont font(family);
        if (QFontMetrics(font).inFontUcs4(name.at(0).unicode())) {
            drawn = true;
            break;
        }
    }
    QVERIFY(drawn);
}

QTEST_MAIN(tst_officeday)
#include "tst_officeday.moc"
