/*
 * Edits the program-wide options on one General tab: the exit prompt kept per user,
 * admission-number generation, a date-of-birth limit, a gender option, and the fraction and
 * rounded marks settings. LoadSettings fills the widgets from the Options table and the user's own
 * row, updates some common globals, and keeps in m_shown a snapshot that cmdSave_Click hands to
 * SaveOptions, so that a change made meanwhile refuses the save. The date-of-birth limit has two
 * parts: picker changes pass through DTPDateOfBirthSetting_CloseUp, which refuses dates on or
 * after the working date, and only an accepted date reaches the label, whose text is what Save
 * stores. m_pickerSettled and m_birthRefused record the last date checked and whether it was
 * refused, so that a date is not checked twice and a refused one blocks Save.
 */
#include "setup/frmUtilOptions.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"
#include "setup/OptionsStore.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace setup {

namespace {

// Passed to ChildForm as the form's name and used as the key for the privilege checks.
const char kFormName[] = "frmUtilOptions";

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(90);
    return button;
}

// Plain text keeps a stored date or caption from being read as rich text.
QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Handlers are connected before LoadSettings, so its setters fire them; LoadSettings turns Save
// off again at its end.
frmUtilOptions::frmUtilOptions(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
{
    setWindowTitle(QStringLiteral("Options"));
    setHelpTopic(37);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    buildSettingsTab(layout);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    LoadSettings();
    // The picker then moves to the working date or today, away from the stored limit the label
    // shows; this can enable Save through dateChanged, so the next two lines settle the picker on
    // the new date and turn Save off.
    DTPDateOfBirthSetting->setDate(common::WorkingDateOrToday());
    m_pickerSettled = DTPDateOfBirthSetting->date();
    cmdSave->setEnabled(false);
}

// ---- Building the screen ------------------------------------------------------------

void frmUtilOptions::buildSettingsTab(QVBoxLayout *layout)
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *general = new QWidget(SSTab1);
    general->setObjectName(QStringLiteral("General"));
    auto *page = new QVBoxLayout(general);
    SSTab1->addTab(general, QStringLiteral("General"));
    layout->addWidget(SSTab1);

    Frame1 = new QGroupBox(QStringLiteral("Screen Settings"), general);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    page->addWidget(Frame1);
    page->addStretch();

    chkPrompt = screenkit::makeCheck(QStringLiteral("chkPrompt"),
        QStringLiteral("Display Message To Confirm Exit (In All Screens)"), Frame1);
    chkAutoGen = screenkit::makeCheck(QStringLiteral("chkAutoGen"),
        QStringLiteral("Student Admission Number - Auto Generation"), Frame1);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Date Of Birth <= "), Frame1);
    lblDateOfBirthSetting = makeLabel(QStringLiteral("lblDateOfBirthSetting"), QString(), Frame1);
    lblDateOfBirthSetting->setFrameShape(QFrame::StyledPanel);
    lblDateOfBirthSetting->setFrameShadow(QFrame::Sunken);
    lblDateOfBirthSetting->setMinimumWidth(100);
    lblDateOfBirthSetting->setCursor(Qt::PointingHandCursor);
    DTPDateOfBirthSetting = new QDateEdit(Frame1);
    DTPDateOfBirthSetting->setObjectName(QStringLiteral("DTPDateOfBirthSetting"));
    screenkit::SetupDatePicker(DTPDateOfBirthSetting);
    DTPDateOfBirthSetting->setMinimumWidth(130);
    lblGender = makeLabel(QStringLiteral("lblGender"), QStringLiteral("Gender :"), Frame1);
    cboGender = new QComboBox(Frame1);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->addItems(
        { QStringLiteral("All"), QStringLiteral("Male"), QStringLiteral("Female") });
    // No gender is selected until LoadSettings finds M, F or A.
    cboGender->setCurrentIndex(-1);
    Label2
        = makeLabel(QStringLiteral("Label2"), QStringLiteral("( For New Admission Entry)"), Frame1);
    chkFractionMarks = screenkit::makeCheck(
        QStringLiteral("chkFractionMarks"), QStringLiteral("Marks Required In Fractions"), Frame1);
    chkRoundedMarks = screenkit::makeCheck(QStringLiteral("chkRoundedMarks"),
        QStringLiteral("Marks Rounded To Nearest 50 In All Reports"), Frame1);

    auto *grid = new QGridLayout(Frame1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(chkPrompt, 0, 0, 1, 4);
    grid->addWidget(chkAutoGen, 1, 0, 1, 4);
    grid->addWidget(Label1, 2, 0, Qt::AlignRight);
    grid->addWidget(lblDateOfBirthSetting, 2, 1);
    grid->addWidget(DTPDateOfBirthSetting, 2, 2);
    grid->addWidget(lblGender, 3, 0, Qt::AlignRight);
    grid->addWidget(cboGender, 3, 1);
    // The note spans the date and gender rows in the free column.
    grid->addWidget(Label2, 2, 3, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(chkFractionMarks, 4, 0, 1, 4);
    grid->addWidget(chkRoundedMarks, 5, 0, 1, 4);
    // Column 3 takes any spare width, so the fields keep their size.
    grid->setColumnStretch(3, 1);
}

void frmUtilOptions::buildButtons(QVBoxLayout *layout)
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    cmdSave = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame2);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame2);
    cmdExit = makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame2);
    auto *buttons = new QHBoxLayout(Frame2);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdExit);
    layout->addWidget(Frame2);
    cmdSave->setEnabled(false);
    setCancelButton(cmdExit);
}

void frmUtilOptions::connectHandlers()
{
    // A label has no click signal: eventFilter turns a mouse release on it into
    // lblDateOfBirthSetting_Click.
    lblDateOfBirthSetting->installEventFilter(this);
    // These boxes only enable Save; the fraction box has its own handler because it governs the
    // rounded box.
    for (QCheckBox *check : { chkPrompt, chkAutoGen, chkRoundedMarks })
        connect(check, &QCheckBox::toggled, this, &frmUtilOptions::EnableSave);
    connect(chkFractionMarks, &QCheckBox::toggled, this, &frmUtilOptions::chkFractionMarks_Click);
    // Also fires when LoadSettings sets the index.
    connect(cboGender, &QComboBox::currentIndexChanged, this, &frmUtilOptions::EnableSave);
    // A day picked from the calendar is taken over at once; a typed one when
    // the typing ends.
    // (A calendar dismissed with Esc puts the former date back: no change.)
    connect(DTPDateOfBirthSetting, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // A return to the settled date is ignored; any other change clears the refusal and enables
        // Save, but the label waits for CloseUp.
        if (date == m_pickerSettled)
            return;
        m_birthRefused = false;
        EnableSave();
    });
    connect(DTPDateOfBirthSetting, &QDateEdit::editingFinished, this,
        &frmUtilOptions::DTPDateOfBirthSetting_Typed);
    // A calendar pick hands the day to CloseUp directly, without waiting for editingFinished.
    QCalendarWidget *calendar = DTPDateOfBirthSetting->calendarWidget();
    connect(
        calendar, &QCalendarWidget::clicked, this, &frmUtilOptions::DTPDateOfBirthSetting_CloseUp);
    connect(calendar, &QCalendarWidget::activated, this,
        &frmUtilOptions::DTPDateOfBirthSetting_CloseUp);
    connect(cmdSave, &QPushButton::clicked, this, &frmUtilOptions::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUtilOptions::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUtilOptions::cmdExit_Click);
}

void frmUtilOptions::EnableSave()
{
    cmdSave->setEnabled(true);
}

// Rounded marks exist only with fraction marks: unchecking fraction also unchecks and disables
// rounded.
void frmUtilOptions::chkFractionMarks_Click()
{
    if (chkFractionMarks->isChecked()) {
        chkRoundedMarks->setEnabled(true);
    } else {
        chkRoundedMarks->setChecked(false);
        chkRoundedMarks->setEnabled(false);
    }
    EnableSave();
}

// Shows what is stored. Cancel runs it too, so a setting the stored row
// leaves unset (no date, no gender, no row of this user) is shown unset
// rather than as last chosen.
void frmUtilOptions::LoadSettings()
{
    // Read first: a change made before the reads below refuses the save
    // rather than slipping through unseen.
    common::DbResult shownError;
    const auto shown = setup::ReadShownOptions(common::gintUserCode, &shownError);
    // On a failed read, a default snapshot stands in and the message is shown; the reads below
    // still run.
    m_shown = shown.value_or(setup::OptionsShown());
    if (!shown)
        platform::MsgBox(shownError.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);

    QSqlQuery main(common::gobjConnection());
    common::dialect::readOnce(main);
    if (!main.exec(QStringLiteral("SELECT PromptOnExit, AutoAdmissionNo, DateOfBirthSetting, "
                                  "GenderOption, FractionMarks, RoundedMarks FROM Options"))) {
        platform::MsgBox(common::engineMessage(main.lastError()), platform::MsgButtons::OK,
            platform::MsgIcon::Critical);
    } else if (!main.next()) {
        chkRoundedMarks->setEnabled(false);
    } else {
        chkAutoGen->setChecked(main.value(1).toString() == QLatin1String("Y"));

        // An invalid or null date empties the label, meaning no limit, and the picker keeps its
        // date.
        const QDate birth = common::DayOf(main.value(2));
        if (birth.isValid()) {
            DTPDateOfBirthSetting->setDate(birth);
            lblDateOfBirthSetting->setText(common::DisplayDate(birth));
        } else {
            lblDateOfBirthSetting->clear();
        }
        // The global takes the label's text, which is empty when there is no limit.
        common::gvarDateOfBirthSetting = lblDateOfBirthSetting->text();

        const QString gender = main.value(3).toString();
        // Example: F selects Female and A selects All; any other value gives -1 and clears the
        // selection.
        const int index = gender == QLatin1String("M") ? cboGender->findText(QStringLiteral("Male"))
            : gender == QLatin1String("F") ? cboGender->findText(QStringLiteral("Female"))
            : gender == QLatin1String("A") ? cboGender->findText(QStringLiteral("All"))
                                           : -1;
        cboGender->setCurrentIndex(index);

        const QString fraction = main.value(4).toString();
        const QString rounded = main.value(5).toString();
        // Empty or N turns both settings off and disables rounded; Y turns fraction on; any other
        // value leaves fraction as it was.
        if (fraction.isEmpty() || fraction == QLatin1String("N")) {
            chkFractionMarks->setChecked(false);
            common::gblnFractionMarks = false;
            chkRoundedMarks->setEnabled(false);
            common::gblnRoundedMarks = false;
        } else if (fraction == QLatin1String("Y")) {
            chkFractionMarks->setChecked(true);
            common::gblnFractionMarks = true;
        }
        if (rounded.isEmpty()) {
            chkRoundedMarks->setChecked(false);
            common::gblnRoundedMarks = false;
        } else if (fraction == QLatin1String("Y") && rounded == QLatin1String("Y")) {
            chkRoundedMarks->setChecked(true);
            common::gblnRoundedMarks = true;
        } else if (rounded == QLatin1String("N")) {
            chkRoundedMarks->setChecked(false);
            common::gblnRoundedMarks = false;
        }
    }

    // The exit prompt is read from the user's own row; with no row, the box stays unchecked.
    QSqlQuery own = setup::ReadOwnOptions(common::gintUserCode);
    if (own.lastError().isValid())
        platform::MsgBox(common::engineMessage(own.lastError()), platform::MsgButtons::OK,
            platform::MsgIcon::Critical);
    else
        chkPrompt->setChecked(own.next() && own.value(0).toString() == QLatin1String("Y"));

    // Save is turned off only after every setter above, whose signals may have enabled it.
    cmdSave->setEnabled(false);
    // The picker's current date becomes the settled one, so it is not checked until it changes.
    m_pickerSettled = DTPDateOfBirthSetting->date();
    m_birthRefused = false;
}

// Runs when typing ends with Enter or the picker loses focus; a date equal to the settled one was
// already checked, so its refusal message is not repeated.
void frmUtilOptions::DTPDateOfBirthSetting_Typed()
{
    const QDate typed = DTPDateOfBirthSetting->date();
    if (typed != m_pickerSettled)
        DTPDateOfBirthSetting_CloseUp(typed);
}

// The date becomes settled even when refused, so Typed skips it, and cmdSave_Click checks it again
// through m_birthRefused. Example: picking the working date itself is refused, while the day
// before is accepted and shown on the label. With no valid working date, every valid date is
// accepted.
void frmUtilOptions::DTPDateOfBirthSetting_CloseUp(const QDate &picked)
{
    if (!picked.isValid())
        return;
    m_pickerSettled = picked;
    m_birthRefused = false;
    if (common::gdtApplicationDate.isValid() && picked >= common::gdtApplicationDate) {
        m_birthRefused = true;
        platform::MsgBox(QStringLiteral("Date Of Birth Should be Less than Application Date"));
        DTPDateOfBirthSetting->setFocus();
        return;
    }
    // Only shown: the student screens keep the stored limit until Save.
    lblDateOfBirthSetting->setText(common::DisplayDate(picked));
    EnableSave();
}

// An empty label is left alone. Clearing empties only the label, so Save stores no limit while the
// picker keeps its date.
void frmUtilOptions::lblDateOfBirthSetting_Click()
{
    if (lblDateOfBirthSetting->text().trimmed().isEmpty())
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Clear This Date ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    lblDateOfBirthSetting->clear();
    EnableSave();
}

void frmUtilOptions::cmdSave_Click()
{
    // A date still being typed is saved as shown, or not at all when it is
    // refused.
    if (m_birthRefused)
        DTPDateOfBirthSetting_CloseUp(DTPDateOfBirthSetting->date());
    else
        DTPDateOfBirthSetting_Typed();
    // A refused date leaves everything unsaved, with Save still enabled.
    if (m_birthRefused)
        return;
    const bool prompt = chkPrompt->isChecked();
    const bool autoGen = chkAutoGen->isChecked();
    const QString genderText = cboGender->currentText();
    // Starts from the global, so with no gender selected, the current global option is saved
    // again.
    QString gender = common::gstrGenderOption;
    if (genderText == QLatin1String("Male"))
        gender = QStringLiteral("M");
    else if (genderText == QLatin1String("Female"))
        gender = QStringLiteral("F");
    else if (genderText == QLatin1String("All"))
        gender = QStringLiteral("A");
    const bool fraction = chkFractionMarks->isChecked();
    const bool rounded = chkRoundedMarks->isChecked();
    // Read as it is shown: the UK English locale of some Qt versions names
    // September "Sept", and read the label shown as no date at all.
    const QDate birth = common::ReadDisplayDate(lblDateOfBirthSetting->text());

    // m_shown lets SaveOptions compare the stored row with what LoadSettings read.
    const common::DbResult result = setup::SaveOptions(
        { prompt, autoGen, birth, gender, fraction, rounded, common::gintUserCode }, &m_shown);
    if (result.isChangedMeanwhile()) {
        // What was chosen stays on the screen; Cancel shows the stored
        // settings again.
        screenkit::showSaveFailure(result, QString());
        return;
    }
    // Any other failure shows the message and keeps the choices on screen, with Save still
    // enabled.
    if (!result) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::None);
        return;
    }

    // The globals change only after a successful save, so a refused save leaves the running
    // settings unchanged.
    common::gblnConfirmExit = prompt;
    common::gblnAutoAdmissionNo = autoGen;
    common::gstrGenderOption = gender;
    common::gblnFractionMarks = fraction;
    common::gblnRoundedMarks = rounded;
    // The limit is kept in display form, empty when no date was shown.
    common::gvarDateOfBirthSetting = birth.isValid() ? common::DisplayDate(birth) : QString();
    platform::MsgBox(QStringLiteral("Settings Saved"));
    cmdSave->setEnabled(false);
}

// Cancel drops unsaved choices by reading the stored settings again.
void frmUtilOptions::cmdCancel_Click()
{
    LoadSettings();
}

void frmUtilOptions::cmdExit_Click()
{
    ExitForm();
}

bool frmUtilOptions::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

// A mouse release on the label is consumed; every other event goes on to ChildForm's filter.
bool frmUtilOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDateOfBirthSetting && event->type() == QEvent::MouseButtonRelease) {
        lblDateOfBirthSetting_Click();
        return true;
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

} // namespace setup
