/*
 * Creates, shows, edits and deletes student master records. The constructor builds the fields and
 * buttons and wires their handlers. The main frame stays disabled until New or Edit enables it.
 * mlngStudentCode holds the student shown (0 while adding), and mblnEditMode decides whether Save
 * adds or updates. m_storedName keeps the loaded name for the name rule, and m_cancelling mutes
 * the leave-field checks while Cancel clears the screen. Save runs saveChecks, then AddStudent or
 * UpdateStudent, and after success or deletion cmdCancel_Click resets the screen. The global
 * options for automatic admission numbers, gender and date-of-birth limit shape New, Save and
 * several field checks.
 */
#include "students/frmMasStudentMaster.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"
#include "common/TextRules.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "students/StudentRules.h"
#include "students/StudentScreens.h"
#include "students/StudentStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace students {

namespace {

// Only the first options row is read. A missing row, a null value or a blank value all count as
// "not set" in DobOptionMissing, which blocks New and Save.
const char kDobOption[] = "SELECT DateOfBirthSetting FROM Options LIMIT 1";
// Left joins let a student without a city, state or blood group still load; the missing names come
// back null and show as empty text.
const char kStudent[]
    = "SELECT a.StudentCode, a.AdmissionNo, a.OptionalAdmissionNo, a.AdmissionDate, "
      "a.AcademicYearCode, a.StudentName, a.FgName, a.Sex, a.Address1, a.Address2, a.CityCode, "
      "a.Pincode, a.Telephone, a.Email, a.DOB, a.BloodGroupCode, a.ManGenAutoGen, b.CityName, "
      "c.BloodGroupName, d.StateName "
      "FROM StudentMaster a "
      "LEFT JOIN CityMaster b ON a.CityCode = b.CityCode "
      "LEFT JOIN StateMaster d ON b.StateCode = d.StateCode "
      "LEFT JOIN BloodGroupMaster c ON a.BloodGroupCode = c.BloodGroupCode "
      "WHERE a.StudentCode = :code";
// A non-blank TCNo is what IsRelieved takes as "relieved".
const char kTcNo[] = "SELECT TCNo FROM StudentMaster WHERE StudentCode = :code";
// Both admission number queries leave out the student being edited, so a student keeping his own
// number is not a duplicate. While adding, mlngStudentCode is 0.
const char kSameAdmissionNo[] = "SELECT StudentCode FROM StudentMaster "
                                "WHERE AdmissionNo = :no AND StudentCode <> :code";
const char kCountAdmissionNo[] = "SELECT count(*) FROM StudentMaster "
                                 "WHERE AdmissionNo = :no AND StudentCode <> :code";

// The admission number field accepts up to nine digits, the same nine digits as the 999999999
// limit named in cmdSave_Click.
constexpr int kAdmissionNoLength = 9;

// Shown in lblAutoGenDisplay by showNumberMode and txtAdmissionNumber_LostFocus, depending on the
// automatic numbering option.
const char kGenerated[] = "Admission No. Will Be Generated Automatically";
const char kTyped[] = "Enter Admission No. Manually";

// The "+" buttons only show a tooltip here; connectHandlers makes each one open its master screen,
// and eventFilter reloads its list on focus loss.
QPushButton *plusButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("+"), parent);
    button->setObjectName(name);
    button->setFixedWidth(28);
    button->setToolTip(tip);
    return button;
}

QComboBox *makeList(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(170);
    return box;
}

QDateEdit *makePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    screenkit::SetupDatePicker(picker);
    picker->setMinimumWidth(120);
    return picker;
}

// A field with what sits beside it (its red mark, its "+" button).
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    // The first widget takes the stretch, so the field grows and its mark or "+" button keeps a
    // fixed width beside it.
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (QWidget *w : widgets) {
        layout->addWidget(w, first ? 1 : 0);
        first = false;
    }
    return holder;
}

// Only FocusOut events are leaving events, and then only when focus did not go to a popup or
// another window.
bool isLeaving(QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // Leaving for a drop-down, a message box or another window is not
    // leaving the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace

// The main frame is built before the buttons, so the tab order can chain fields and buttons in one
// list.
frmMasStudentMaster::frmMasStudentMaster(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasStudentMaster"), parent)
{
    setWindowTitle(QStringLiteral("Student Master"));
    setHelpTopic(10);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(buildMainFrame());
    layout->addLayout(buildLegend());
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);

    // The "+" buttons come last in the tab order, so Tab runs through the fields and buttons
    // without stopping on them.
    const QList<QWidget *> order { txtAdmissionNumber, txtOptionalAdmissionNo, dtpAdmissiondate,
        txtstudentName, txtFGName, cboSex, txtAddress1, txtAddress2, dbcStateName, dbcCity,
        txtPincode, txtTelephone, txtEmail, dtpDOB, dbcBloodGroup, cmdNew, cmdSave, cmdEdit,
        cmdDelete, cmdCancel, cmdSearch, cmdExit, cmdAddStateName, cmdAddCity, cmdAddBloodGroup };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connectHandlers();

    screenkit::CenterForm(this);
    // Both date fields start at the application date. Cancel sets the same start values again.
    dtpAdmissiondate->setDate(common::gdtApplicationDate);
    dtpDOB->setDate(common::gdtApplicationDate);
    // Only the New button is usable at first; Save, Edit and Delete wait for New or a loaded
    // student.
    fraMain->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    // LoadState also reloads the cities for the blank state.
    LoadState();
    LoadBloodGroup();
}

// The fields of the main frame, made before they are laid out.
void frmMasStudentMaster::buildFields()
{
    // Admission numbers are numeric only and limited to kAdmissionNoLength characters; the
    // optional number also accepts letters.
    txtAdmissionNumber = screenkit::MasterScreen::makeEdit(QStringLiteral("txtAdmissionNumber"),
        kAdmissionNoLength, common::KeyFilter::Numeric, fraMain);
    txtOptionalAdmissionNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtOptionalAdmissionNo"), 15, common::KeyFilter::AlphaNumeric, fraMain);
    dtpAdmissiondate = makePicker(QStringLiteral("dtpAdmissiondate"), fraMain);
    txtstudentName = screenkit::makeNameField(QStringLiteral("txtstudentName"), 100, fraMain);
    txtFGName = screenkit::makeNameField(QStringLiteral("txtFGName"), 100, fraMain);
    cboSex = makeList(QStringLiteral("cboSex"), fraMain);
    cboSex->addItems({ QStringLiteral(" "), QStringLiteral("Female"), QStringLiteral("Male") });
    txtAddress1 = screenkit::makeTextField(QStringLiteral("txtAddress1"), 100, fraMain);
    txtAddress2 = screenkit::makeTextField(QStringLiteral("txtAddress2"), 100, fraMain);
    dbcStateName = makeList(QStringLiteral("dbcStateName"), fraMain);
    dbcCity = makeList(QStringLiteral("dbcCity"), fraMain);
    txtPincode = screenkit::makeCodeField(QStringLiteral("txtPincode"), 15, fraMain);
    txtTelephone = screenkit::makeCodeField(QStringLiteral("txtTelephone"), 20, fraMain);
    txtEmail = screenkit::makeTextField(QStringLiteral("txtEmail"), 50, fraMain);
    dtpDOB = makePicker(QStringLiteral("dtpDOB"), fraMain);
    dbcBloodGroup = makeList(QStringLiteral("dbcBloodGroup"), fraMain);
    cmdAddStateName
        = plusButton(QStringLiteral("cmdAddStateName"), QStringLiteral("State Master"), fraMain);
    cmdAddCity = plusButton(QStringLiteral("cmdAddCity"), QStringLiteral("City Master"), fraMain);
    cmdAddBloodGroup = plusButton(
        QStringLiteral("cmdAddBloodGroup"), QStringLiteral("Blood Group Master"), fraMain);
    for (QLineEdit *e : { txtstudentName, txtFGName, txtAddress1, txtAddress2, txtEmail })
        e->setMinimumWidth(260);
    txtAdmissionNumber->setMaximumWidth(110);
    txtOptionalAdmissionNo->setMaximumWidth(150);

    // The label shows which admission numbering mode is active; LoadData and Cancel empty it.
    lblAutoGenDisplay = new QLabel(fraMain);
    lblAutoGenDisplay->setObjectName(QStringLiteral("lblAutoGenDisplay"));
    lblAutoGenDisplay->setStyleSheet(QStringLiteral("color: #1f4e99; font-weight: bold;"));
    lblMandatory11 = students::mandatoryMark(fraMain, QStringLiteral("lblMandatory11"));
    // The mark keeps its place while hidden, so the fields do not jump.
    QSizePolicy keep = lblMandatory11->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblMandatory11->setSizePolicy(keep);
}

// The admission and the person on the left, the address and the rest on the
// right.
QGroupBox *frmMasStudentMaster::buildMainFrame()
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));

    buildFields();

    // Each call makes a new red mark, because a widget can sit in only one row.
    auto mark = [this] { return students::mandatoryMark(fraMain); };
    // The blank is as wide as a "+" button, so rows without one keep their marks in the same
    // column.
    auto spacer = [this] {
        auto *blank = new QLabel(fraMain);
        blank->setFixedWidth(28);
        return blank;
    };

    auto *grid = new QGridLayout(fraMain);
    grid->setHorizontalSpacing(8);
    // Column 2 is the gap between the left and right halves; columns 1 and 4 hold the fields and
    // share the extra width.
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    auto place
        = [grid, this](int r, int c, const QString &caption, QWidget *field, QWidget *buddy) {
              auto *label = new QLabel(caption, fraMain);
              label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
              label->setBuddy(buddy);
              grid->addWidget(label, r, c);
              grid->addWidget(field, r, c + 1);
          };
    // The trailing stretch keeps the short admission number field from widening to the column.
    auto *numbers = row(fraMain, { txtAdmissionNumber, lblMandatory11 });
    static_cast<QHBoxLayout *>(numbers->layout())->addStretch(1);
    place(0, 0, QStringLiteral("Admission No :"), numbers, txtAdmissionNumber);
    auto *optional = row(fraMain, { txtOptionalAdmissionNo, mark() });
    static_cast<QHBoxLayout *>(optional->layout())->addStretch(1);
    place(1, 0, QStringLiteral("Optional Admission No :"), optional, txtOptionalAdmissionNo);
    auto *admission = row(fraMain, { dtpAdmissiondate, mark() });
    static_cast<QHBoxLayout *>(admission->layout())->addStretch(1);
    place(2, 0, QStringLiteral("Admission Date :"), admission, dtpAdmissiondate);
    place(3, 0, QStringLiteral("Student Name :"), row(fraMain, { txtstudentName, mark() }),
        txtstudentName);
    place(4, 0, QStringLiteral("Father/Guardian Name :"), row(fraMain, { txtFGName, spacer() }),
        txtFGName);
    auto *gender = row(fraMain, { cboSex, mark() });
    static_cast<QHBoxLayout *>(gender->layout())->addStretch(1);
    cboSex->setMinimumWidth(110);
    place(5, 0, QStringLiteral("Gender :"), gender, cboSex);
    place(6, 0, QStringLiteral("Address1 :"), row(fraMain, { txtAddress1, mark() }), txtAddress1);
    place(7, 0, QStringLiteral("Address2 :"), row(fraMain, { txtAddress2, spacer() }), txtAddress2);

    // The numbering mode text spans rows 0 and 1 on the right, beside the two admission number
    // fields.
    grid->addWidget(lblAutoGenDisplay, 0, 4, 2, 2, Qt::AlignLeft | Qt::AlignVCenter);
    place(2, 3, QStringLiteral("State Name :"),
        row(fraMain, { dbcStateName, cmdAddStateName, mark() }), dbcStateName);
    place(3, 3, QStringLiteral("City Name :"), row(fraMain, { dbcCity, cmdAddCity, mark() }),
        dbcCity);
    place(4, 3, QStringLiteral("PinCode :"), row(fraMain, { txtPincode, spacer(), mark() }),
        txtPincode);
    place(5, 3, QStringLiteral("Telephone :"), row(fraMain, { txtTelephone, spacer(), spacer() }),
        txtTelephone);
    place(6, 3, QStringLiteral("Email ID :"), row(fraMain, { txtEmail, spacer(), spacer() }),
        txtEmail);
    place(7, 3, QStringLiteral("Date Of Birth :"), row(fraMain, { dtpDOB, spacer(), mark() }),
        dtpDOB);
    place(8, 3, QStringLiteral("Blood Group :"),
        row(fraMain, { dbcBloodGroup, cmdAddBloodGroup, spacer() }), dbcBloodGroup);
    return fraMain;
}

QHBoxLayout *frmMasStudentMaster::buildLegend()
{
    // The legend explains the red marks: "*" on every field Save requires, "#" on the admission
    // number, which is required only when numbers are typed.
    auto *legend = new QHBoxLayout;
    auto *star = new QLabel(QStringLiteral("* - Mandatory"), this);
    star->setStyleSheet(QStringLiteral("color: red;"));
    auto *hash
        = new QLabel(QStringLiteral("# - Mandatory when it is not generated Automatically"), this);
    hash->setStyleSheet(QStringLiteral("color: red;"));
    legend->addWidget(star);
    legend->addSpacing(24);
    legend->addWidget(hash);
    legend->addStretch(1);
    return legend;
}

QGroupBox *frmMasStudentMaster::buildButtons()
{
    framButtons = new QGroupBox(this);
    framButtons->setObjectName(QStringLiteral("framButtons"));
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), framButtons);
    cmdSave
        = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), framButtons);
    cmdEdit
        = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), framButtons);
    cmdDelete = screenkit::makeButton(
        QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), framButtons);
    cmdCancel = screenkit::makeButton(
        QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), framButtons);
    cmdSearch = screenkit::makeButton(
        QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), framButtons);
    cmdExit
        = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), framButtons);
    auto *buttons = new QHBoxLayout(framButtons);
    buttons->addStretch(1);
    for (QPushButton *b : { cmdNew, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdSearch, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch(1);
    return framButtons;
}

void frmMasStudentMaster::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmMasStudentMaster::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasStudentMaster::cmdSave_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasStudentMaster::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMasStudentMaster::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentMaster::cmdCancel_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentMaster::cmdSearch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentMaster::cmdExit_Click);
    // Every change of state reloads the cities of the newly chosen state.
    connect(dbcStateName, &QComboBox::currentIndexChanged, this, [this] { LoadCity(); });
    connect(cmdAddStateName, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")); });
    connect(cmdAddCity, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")); });
    connect(cmdAddBloodGroup, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasBloodGroupMaster")); });
    // eventFilter watches only these five widgets: the two number fields for leave checks and the
    // three "+" buttons for list reloads.
    for (QWidget *w :
        { static_cast<QWidget *>(txtAdmissionNumber),
            static_cast<QWidget *>(txtOptionalAdmissionNo), static_cast<QWidget *>(cmdAddStateName),
            static_cast<QWidget *>(cmdAddCity), static_cast<QWidget *>(cmdAddBloodGroup) })
        w->installEventFilter(this);
    // The dates are checked as the date fields read them: a refused date
    // gives way to the one the field had, selected to be typed again.
    screenkit::SetDateCheck(dtpAdmissiondate, [this] { return dtpAdmissiondate_Validate(); });
    screenkit::SetDateCheck(dtpDOB, [this] { return dtpDOB_Validate(); });
}

// ---- Keys and leaving fields -----------------------------------------------------

bool frmMasStudentMaster::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // The hidden way into the optional admission number change, in every
    // state. It rewrites students' numbers, so it asks the register's own
    // right to change them.
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // All three of Shift, Ctrl and Alt must be held with O; the key is consumed even when the
    // privilege or the confirmation is refused, so it never reaches the field.
    if (event->key() == Qt::Key_O && (event->modifiers() & all) == all) {
        if (screenkit::AskPrivilege(formName(), QStringLiteral("E"))
            && platform::MsgBox(QStringLiteral("Do You Want To Change 'Optional Admission Nos' ?"),
                   platform::MsgButtons::YesNo, platform::MsgIcon::Information)
                == platform::MsgAnswer::Yes)
            screenkit::ShowChildForm(QStringLiteral("frmMasOptionalAdmissionNoChange"));
        return true;
    }
    return EnterMovesToNextField(control, event);
}

bool frmMasStudentMaster::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The "+" buttons reload their lists however the focus leaves them:
        // the master screen they opened takes it.
        if (watched == cmdAddStateName)
            cmdAddStateName_LostFocus();
        else if (watched == cmdAddCity)
            cmdAddCity_LostFocus();
        else if (watched == cmdAddBloodGroup)
            cmdAddBloodGroup_LostFocus();
        else if (isLeaving(event) && fraMain->isEnabled() && !m_cancelling) {
            if (watched == txtAdmissionNumber)
                txtAdmissionNumber_LostFocus();
            else if (watched == txtOptionalAdmissionNo)
                txtOptionalAdmissionNo_Validate();
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

void frmMasStudentMaster::txtAdmissionNumber_LostFocus()
{
    // Only the leading digits count, and a number of zero or less skips the lookup. For example,
    // "125" looks up 125, while "0" or an empty field looks up nothing.
    const int number = int(common::LeadingNumber(txtAdmissionNumber->text()));
    if (number > 0) {
        QSqlQuery same = common::prepared(QString::fromLatin1(kSameAdmissionNo),
            { { "no", number }, { "code", mlngStudentCode } });
        if (same.lastError().isValid()) {
            screenkit::showEngineError(same);
            return;
        }
        // Only the first other holder of the number is used.
        if (same.next()) {
            const int found = same.value(0).toInt();
            // The lookup is finished before IsRelieved runs its own query.
            same.finish();
            if (IsRelieved(found)) {
                if (platform::MsgBox(
                        QStringLiteral("Do You Want To View Relieved Student Details ?"),
                        platform::MsgButtons::YesNo, platform::MsgIcon::Information)
                    == platform::MsgAnswer::Yes) {
                    // The relieved student is shown with Edit and Delete switched off, so it can
                    // only be viewed.
                    mlngStudentCode = found;
                    LoadData();
                    cmdEdit->setEnabled(false);
                    cmdDelete->setEnabled(false);
                    cmdCancel->setFocus();
                    return;
                }
                txtAdmissionNumber->clear();
                txtAdmissionNumber->setFocus();
            }
            if (platform::MsgBox(
                    QStringLiteral("Admission No. Already Exists. Do You Want To View The "
                                   "Details ?"),
                    platform::MsgButtons::YesNo, platform::MsgIcon::Information)
                == platform::MsgAnswer::Yes) {
                // LoadData replaces the fields with the existing student and closes the frame,
                // ending the add.
                mlngStudentCode = found;
                LoadData();
            } else {
                txtAdmissionNumber->clear();
                txtAdmissionNumber->setFocus();
            }
        }
    }
    // If automatic numbering is on while the number field is still open, the typed numbers are
    // discarded and both fields are closed. Otherwise an empty optional number copies the
    // admission number: typing 125 with the optional field empty fills it with "125".
    if (txtAdmissionNumber->isEnabled() && common::gblnAutoAdmissionNo) {
        platform::MsgBox(
            QStringLiteral("Auto Generation Of Admission No. Is Enabled In Options Screen"));
        txtAdmissionNumber->clear();
        txtOptionalAdmissionNo->clear();
        txtAdmissionNumber->setEnabled(false);
        txtOptionalAdmissionNo->setEnabled(false);
        lblAutoGenDisplay->setText(QString::fromLatin1(kGenerated));
    } else if (!common::gblnAutoAdmissionNo && txtOptionalAdmissionNo->text().trimmed().isEmpty()) {
        txtOptionalAdmissionNo->setEnabled(true);
        txtOptionalAdmissionNo->setText(txtAdmissionNumber->text());
    }
}

void frmMasStudentMaster::txtOptionalAdmissionNo_Validate()
{
    // The same copy as on leaving the admission number field: it applies only in manual mode, and
    // only when the optional number is blank.
    if (!common::gblnAutoAdmissionNo && txtOptionalAdmissionNo->text().trimmed().isEmpty()) {
        txtOptionalAdmissionNo->setEnabled(true);
        txtOptionalAdmissionNo->setText(txtAdmissionNumber->text());
    }
}

// Returning false refuses the date, and the date field then restores the date it had before.
std::optional<bool> frmMasStudentMaster::dtpAdmissiondate_Validate()
{
    // A calendar that could not be read has been told: the date is not
    // called future.
    const std::optional<bool> future = IsFutureAdmissionDate();
    if (!future)
        return std::nullopt;
    if (!*future)
        return true;
    platform::MsgBox(QStringLiteral("Admission Cannot Be Made On Future Date"));
    return false;
}

// A refused date of birth is never replaced by the limit: the field keeps
// the date it had, and Save refuses while that one is over the limit.
bool frmMasStudentMaster::dtpDOB_Validate()
{
    // An options date that cannot be read skips the limit check here. The DOB limit is still
    // checked again when saving.
    const QDate limit = common::ReadDisplayDate(common::gvarDateOfBirthSetting);
    if (limit.isValid() && dtpDOB->date() > limit) {
        platform::MsgBox(
            QStringLiteral("Date Of Birth Is Greater Than 'Date Of Birth In Options Screen'"));
        return false;
    }
    // If the admission date field holds no date, the comparison is skipped.
    const QDate admitted = screenkit::FieldDate(dtpAdmissiondate);
    if (admitted.isValid() && dtpDOB->date() >= admitted) {
        platform::MsgBox(QStringLiteral("Date Of Birth Should Be Less Than Admission Date"));
        return false;
    }
    return true;
}

void frmMasStudentMaster::cmdAddStateName_LostFocus()
{
    // The state is blanked and the city selection dropped before reloading, so entries added in
    // the State Master appear and no city of the old state remains selected.
    screenkit::setListText(dbcStateName, QStringLiteral(" "));
    dbcCity->setCurrentIndex(-1);
    LoadState();
}

void frmMasStudentMaster::cmdAddCity_LostFocus()
{
    // Dropping the selection first means the reloaded city list starts unselected.
    dbcCity->setCurrentIndex(-1);
    LoadCity();
}

void frmMasStudentMaster::cmdAddBloodGroup_LostFocus()
{
    LoadBloodGroup();
}

// ---- Lists and lookups ----------------------------------------------------------------

void frmMasStudentMaster::LoadState()
{
    screenkit::fillList(dbcStateName, masters::StateList(), true);
    // Filling the list changes its text without a signal; the cities follow.
    LoadCity();
}

void frmMasStudentMaster::LoadCity()
{
    // The cities follow the state's bound code, so they must be reloaded after every state change.
    screenkit::fillList(dbcCity, masters::CityList(screenkit::boundCode(dbcStateName)), false);
}

void frmMasStudentMaster::LoadBloodGroup()
{
    screenkit::fillList(dbcBloodGroup, masters::BloodGroupList(), true);
}

bool frmMasStudentMaster::DobOptionMissing()
{
    // A failed read counts as missing after its error is shown, so New and Save stop instead of
    // going on unchecked.
    QSqlQuery query = common::prepared(QString::fromLatin1(kDobOption));
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return true;
    }
    return !query.next() || query.value(0).isNull()
        || query.value(0).toString().trimmed().isEmpty();
}

std::optional<bool> frmMasStudentMaster::IsFutureAdmissionDate()
{
    return students::IsFutureDate(dtpAdmissiondate->date());
}

// On a failed read this returns false but sets *failed, so callers that pass the pointer can tell
// "not relieved" from "unknown". If no row is found, the student counts as not relieved.
bool frmMasStudentMaster::IsRelieved(int studentCode, bool *failed)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kTcNo), { { "code", studentCode } });
    if (failed)
        *failed = query.lastError().isValid();
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return false;
    }
    return query.next() && !query.value(0).toString().trimmed().isEmpty();
}

bool frmMasStudentMaster::CheckRelievingEntry()
{
    return IsRelieved(mlngStudentCode);
}

bool frmMasStudentMaster::CheckAdmissions()
{
    // A count that could not be read is reported and treated as "not more than one"; only a read
    // count above 1 returns true.
    common::DbResult failure;
    const auto count = students::CountPlacements(mlngStudentCode, &failure);
    if (!count)
        screenkit::showReadFailure(failure);
    return count && *count > 1;
}

void frmMasStudentMaster::ClearStudentFields()
{
    for (QLineEdit *e : { txtstudentName, txtFGName, txtAddress1, txtAddress2, txtAdmissionNumber,
             txtOptionalAdmissionNo, txtEmail, txtTelephone, txtPincode })
        e->clear();
    // The state is set to its blank text and the city index to -1, so no previous student's place
    // stays selected.
    screenkit::setListText(dbcBloodGroup, QStringLiteral(" "));
    dbcCity->setCurrentIndex(-1);
    screenkit::setListText(dbcStateName, QStringLiteral(" "));
    // Resetting the code means the next leave check and Save treat the screen as a new student.
    mlngStudentCode = 0;
}

// ---- Showing a student -------------------------------------------------------------------

void frmMasStudentMaster::LoadData()
{
    // A failed query is reported; if no row is found, the fields are left as they were. In both
    // cases only the numbering label is cleared below.
    QSqlQuery student
        = common::prepared(QString::fromLatin1(kStudent), { { "code", mlngStudentCode } });
    if (student.lastError().isValid()) {
        screenkit::showEngineError(student);
    } else if (student.next()) {
        auto field
            = [&student](const char *name) { return student.value(QString::fromLatin1(name)); };
        // A stored "Y" locks the admission number field. Any other value leaves it open to be
        // changed.
        txtAdmissionNumber->setEnabled(field("ManGenAutoGen").toString() != QLatin1String("Y"));
        txtAdmissionNumber->setText(field("AdmissionNo").toString());
        txtOptionalAdmissionNo->setText(field("OptionalAdmissionNo").toString());
        // A stored day the calendar has not (30 February) shows as no date,
        // never as the date of the student shown before.
        screenkit::ShowStoredDate(dtpAdmissiondate, common::DayOf(field("AdmissionDate")));
        // The loaded name is kept so saveChecks can judge an edited name against the stored one.
        m_storedName = field("StudentName").toString();
        txtstudentName->setText(m_storedName);
        txtFGName->setText(field("FgName").toString());
        txtAddress1->setText(field("Address1").toString());
        txtAddress2->setText(field("Address2").toString());
        // Any stored sex other than "M", blank included, shows as Female.
        screenkit::setListText(cboSex,
            field("Sex").toString().trimmed() == QLatin1String("M") ? QStringLiteral("Male")
                                                                    : QStringLiteral("Female"));
        // The state is set first and the cities reloaded for it, so the student's city is in the
        // list when it is selected.
        screenkit::setListText(dbcStateName, field("StateName").toString());
        LoadCity();
        screenkit::setListText(dbcCity, field("CityName").toString());
        txtPincode->setText(field("Pincode").toString());
        screenkit::ShowStoredDate(dtpDOB, common::DayOf(field("DOB")));
        txtTelephone->setText(field("Telephone").toString());
        // Blood group code 0 shows as the blank entry, the same value Save writes for a blank
        // choice.
        screenkit::setListText(dbcBloodGroup,
            field("BloodGroupCode").toInt() == 0 ? QStringLiteral(" ")
                                                 : field("BloodGroupName").toString());
        txtEmail->setText(field("Email").toString());

        // A loaded student is shown read-only; Edit opens it and Delete removes it.
        cmdNew->setEnabled(false);
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
        cmdSave->setEnabled(false);
        fraMain->setEnabled(false);
        cmdEdit->setFocus();
    }
    lblAutoGenDisplay->clear();
}

// ---- The buttons ---------------------------------------------------------------------------

void frmMasStudentMaster::applyGenderOption(bool adding)
{
    // With the option "M" or "F" the gender is fixed and the box locked; "A" leaves the box open.
    // Any other value leaves the box as it is. Only when adding is the box set: to the preset for
    // "M" or "F", to blank for "A".
    if (common::gstrGenderOption == QLatin1String("M")
        || common::gstrGenderOption == QLatin1String("F")) {
        if (adding)
            screenkit::setListText(cboSex,
                common::gstrGenderOption == QLatin1String("M") ? QStringLiteral("Male")
                                                               : QStringLiteral("Female"));
        cboSex->setEnabled(false);
    } else if (common::gstrGenderOption == QLatin1String("A")) {
        if (adding)
            screenkit::setListText(cboSex, QStringLiteral(" "));
        cboSex->setEnabled(true);
    }
}

// In generated mode both number fields are closed and the "#" mark is hidden, since no number is
// typed.
void frmMasStudentMaster::showNumberMode(bool generated)
{
    txtAdmissionNumber->setEnabled(!generated);
    txtOptionalAdmissionNo->setEnabled(!generated);
    lblMandatory11->setVisible(!generated);
    lblAutoGenDisplay->setText(QString::fromLatin1(generated ? kGenerated : kTyped));
}

void frmMasStudentMaster::cmdNew_Click()
{
    // Asks for the "N" privilege. The date-of-birth option and then the gender option must be set,
    // each checked in that order; a missing one opens the options screen instead of starting the
    // add.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    if (DobOptionMissing()) {
        platform::MsgBox(QStringLiteral(
            "Without Setting 'Date Of Birth In Options Screen' Students Cannot Be Created"));
        screenkit::ShowChildForm(QStringLiteral("frmUtilOptions"));
        return;
    }
    if (common::gstrGenderOption.isEmpty()) {
        platform::MsgBox(QStringLiteral(
            "Without Setting 'Gender In Options Screen' Students Cannot Be Created"));
        screenkit::ShowChildForm(QStringLiteral("frmUtilOptions"));
        return;
    }
    applyGenderOption(true);
    fraMain->setEnabled(true);
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    showNumberMode(common::gblnAutoAdmissionNo);
    // With automatic numbers the cursor starts at the admission date, because the number fields
    // are closed.
    if (common::gblnAutoAdmissionNo)
        dtpAdmissiondate->setFocus();
    else
        txtAdmissionNumber->setFocus();
}

void frmMasStudentMaster::cmdEdit_Click()
{
    // Asks for the "E" privilege. The gender box keeps the stored value and is only locked or
    // unlocked by the current option.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    applyGenderOption(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdDelete->setEnabled(false);
    mblnEditMode = true;
    fraMain->setEnabled(true);
    // The optional number is reopened for editing; the admission number keeps the state LoadData
    // gave it.
    txtOptionalAdmissionNo->setEnabled(true);
    cmdSave->setFocus();
}

void frmMasStudentMaster::cmdCancel_Click()
{
    // The flag stays set for the whole reset, so the focus changes caused by clearing and
    // disabling do not run the number checks in eventFilter.
    m_cancelling = true;
    screenkit::ClearControls(this);
    cmdNew->setEnabled(true);
    // The admission number field is reopened only in manual mode, so the next New can type into
    // it.
    if (!common::gblnAutoAdmissionNo)
        txtAdmissionNumber->setEnabled(true);
    lblAutoGenDisplay->clear();
    lblMandatory11->setVisible(true);
    mblnEditMode = false;
    mlngStudentCode = 0;
    m_storedName.clear();
    // ClearControls empties the lists, so states, cities and blood groups are loaded again.
    LoadState();
    LoadBloodGroup();
    dtpAdmissiondate->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    fraMain->setEnabled(false);
    dtpAdmissiondate->setDate(common::gdtApplicationDate);
    dtpDOB->setDate(common::gdtApplicationDate);
    cmdNew->setFocus();
    m_cancelling = false;
}

void frmMasStudentMaster::cmdDelete_Click()
{
    // Asks for the "X" privilege, then for a confirmation; a No leaves the student shown.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete This Student ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // A failed delete is reported and the student stays on screen; only after success is the
    // screen reset.
    const common::DbResult result = students::DeleteStudent(mlngStudentCode);
    if (!result) {
        screenkit::showDeleteFailure(result);
        return;
    }
    platform::MsgBox(QStringLiteral("Record Deleted"));
    cmdCancel_Click();
}

void frmMasStudentMaster::cmdExit_Click()
{
    ExitForm();
}

void frmMasStudentMaster::cmdSearch_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasStudentMasterSearch"));
}

// ---- Save --------------------------------------------------------------------------------------

bool frmMasStudentMaster::saveChecks(bool adding)
{
    // Shows the message, moves to the field when it can take focus, and returns false, so each
    // refusal is one line.
    auto stop = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message);
        if (focus && focus->isEnabled())
            focus->setFocus();
        return false;
    };

    // A new student takes the numbering mode as the options hold it now; generated numbers empty
    // both number fields before the checks.
    if (adding) {
        showNumberMode(common::gblnAutoAdmissionNo);
        if (common::gblnAutoAdmissionNo) {
            txtAdmissionNumber->clear();
            txtOptionalAdmissionNo->clear();
        }
    }
    // In manual mode the admission number must begin with a non-zero number. For example, "0",
    // "abc" and an empty field all read as 0 and are refused, with both number fields reopened.
    if (!common::gblnAutoAdmissionNo
        && int(common::LeadingNumber(txtAdmissionNumber->text())) == 0) {
        txtAdmissionNumber->setEnabled(true);
        txtOptionalAdmissionNo->setEnabled(true);
        return stop(QStringLiteral("Enter Student Admission No."), txtAdmissionNumber);
    }
    // The optional number is required in every case except adding with automatic numbering, where
    // it is generated.
    if (!(adding && common::gblnAutoAdmissionNo)
        && common::IsBlank(txtOptionalAdmissionNo->text())) {
        txtOptionalAdmissionNo->setEnabled(true);
        return stop(QString::fromLatin1(students::kOptionalAdmissionNoRequired.refusal),
            txtOptionalAdmissionNo);
    }
    // Editing a student with more than one placement locks the optional number; this does not stop
    // Save.
    if (!adding && CheckAdmissions())
        txtOptionalAdmissionNo->setEnabled(false);
    // A stored date this screen could not read shows as an empty field: a
    // date must be typed there before the student is saved.
    if (screenkit::HoldsNoDate(dtpAdmissiondate))
        return stop(QStringLiteral("Enter Admission Date"), dtpAdmissiondate);
    // A check that could not be made stops Save: its engine message has
    // been shown, and nothing may be written unchecked.
    const std::optional<bool> future = IsFutureAdmissionDate();
    if (!future)
        return false;
    if (*future)
        return stop(QStringLiteral("Admission Cannot Be Made On Future Date"), dtpAdmissiondate);
    bool relievedUnknown = false;
    // A relieved student is reported and the screen reset. If the relieving read failed, its error
    // has been shown and Save stops without a message of its own. For a new student the code is 0.
    if (IsRelieved(mlngStudentCode, &relievedUnknown)) {
        platform::MsgBox(QString::fromLatin1(students::kStudentRelieved));
        // A relieved student can no longer be saved: the edit is over.
        cmdCancel_Click();
        return false;
    }
    if (relievedUnknown)
        return false;
    // A name of blanks, points or marks alone shows as no name: the screen
    // asks for a letter in a name typed, more than the rule of the name it
    // shares with a restore.
    if (!common::PersonNameMayBeSaved(
            txtstudentName->text(), adding ? std::nullopt : std::optional<QString>(m_storedName)))
        return stop(QString::fromLatin1(students::kStudentNameRequired.refusal), txtstudentName);
    if (common::gstrGenderOption.isEmpty()) {
        platform::MsgBox(QStringLiteral(
            "Without Setting 'Gender In Options Screen' Student Details Cannot Be Saved"));
        screenkit::ShowChildForm(QStringLiteral("frmUtilOptions"));
        return false;
    }
    // A new admission takes the preset as the options hold it now; an edit
    // keeps the stored gender, and a choice made in an open box stays.
    applyGenderOption(adding && common::gstrGenderOption != QLatin1String("A"));
    if (common::gstrGenderOption == QLatin1String("A")
        && screenkit::listText(cboSex).trimmed().isEmpty())
        return stop(QStringLiteral("Select Gender"), cboSex);
    // The address, state, city and PIN code are checked in field order, so the cursor lands on the
    // first one missing.
    if (common::IsBlank(txtAddress1->text()))
        return stop(QString::fromLatin1(students::kStudentAddressRequired.refusal), txtAddress1);
    if (screenkit::listText(dbcStateName).trimmed().isEmpty())
        return stop(QStringLiteral("Select State Name"), dbcStateName);
    if (screenkit::listText(dbcCity).trimmed().isEmpty())
        return stop(QStringLiteral("Select City Name"), dbcCity);
    if (common::IsBlank(txtPincode->text()))
        return stop(QString::fromLatin1(students::kStudentPincodeRequired.refusal), txtPincode);
    // The date-of-birth option is checked again, since it can change while the screen is open.
    if (DobOptionMissing()) {
        platform::MsgBox(QStringLiteral(
            "Without Setting 'Date Of Birth In Options Screen', Student Details Cannot Be Saved"));
        screenkit::ShowChildForm(QStringLiteral("frmUtilOptions"));
        return false;
    }
    if (screenkit::HoldsNoDate(dtpDOB))
        return stop(QStringLiteral("Enter Date Of Birth"), dtpDOB);
    // The limit is checked again here because a date refused by dtpDOB_Validate can still be in
    // the field.
    const QDate limit = common::ReadDisplayDate(common::gvarDateOfBirthSetting);
    if (limit.isValid() && dtpDOB->date() > limit)
        return stop(
            QStringLiteral("Date Of Birth Is Greater Than 'Date Of Birth In Options Screen'"),
            dtpDOB);
    // The date of birth must be strictly earlier: a date equal to the admission date is refused.
    if (dtpDOB->date() >= dtpAdmissiondate->date())
        return stop(QStringLiteral("Date Of Birth Should Be Less Than Admission Date"), dtpDOB);

    // In manual mode the typed admission number must not belong to another student. A count that
    // could not be made stops Save.
    if (!common::gblnAutoAdmissionNo) {
        const auto count = screenkit::countOf(QString::fromLatin1(kCountAdmissionNo),
            { { "no", int(common::LeadingNumber(txtAdmissionNumber->text())) },
                { "code", mlngStudentCode } });
        if (!count)
            return false;
        if (*count > 0) {
            txtAdmissionNumber->clear();
            txtOptionalAdmissionNo->clear();
            return stop(QStringLiteral("Admission No. Already Exists"), txtAdmissionNumber);
        }
    }
    common::DbResult failure;
    // The optional number must be unique in both numbering modes. On a clash both number fields
    // are emptied.
    const auto count = students::CountOptionalNoHolders(
        txtOptionalAdmissionNo->text().trimmed(), mlngStudentCode, &failure);
    if (!count) {
        screenkit::showReadFailure(failure);
        return false;
    }
    if (*count > 0) {
        txtAdmissionNumber->clear();
        txtOptionalAdmissionNo->clear();
        return stop(
            QString::fromLatin1(students::kOptionalAdmissionNoTaken), txtOptionalAdmissionNo);
    }
    return true;
}

void frmMasStudentMaster::cmdSave_Click()
{
    // Can be called directly as well as by the button, so it does nothing while Save is disabled.
    if (!cmdSave->isEnabled())
        return;
    // Edit mode means update; otherwise the screen is adding a student.
    const bool adding = !mblnEditMode;
    if (!saveChecks(adding))
        return;

    students::StudentDetails student;
    student.studentCode = mlngStudentCode;
    // Only the leading number is stored. With automatic numbering the field was cleared by
    // saveChecks, so a new student goes in with 0 here.
    student.admissionNo = int(common::LeadingNumber(txtAdmissionNumber->text()));
    student.optionalNo = txtOptionalAdmissionNo->text().trimmed();
    student.admissionDate = dtpAdmissiondate->date();
    student.academicYear = common::gintAcademicYearCode;
    student.name = txtstudentName->text().trimmed();
    student.fgName = txtFGName->text().trimmed();
    // Anything other than Male is stored as "F", matching how LoadData reads the value back.
    student.sex = screenkit::listText(cboSex).trimmed() == QLatin1String("Male")
        ? QStringLiteral("M")
        : QStringLiteral("F");
    student.address1 = txtAddress1->text().trimmed();
    student.address2 = txtAddress2->text().trimmed();
    student.city = screenkit::boundCode(dbcCity);
    student.pin = txtPincode->text().trimmed();
    student.telephone = txtTelephone->text().trimmed();
    student.email = txtEmail->text().trimmed();
    student.dob = dtpDOB->date();
    // A blank blood group is stored as 0, which LoadData shows as blank again.
    student.bloodGroup = screenkit::listText(dbcBloodGroup).trimmed().isEmpty()
        ? 0
        : screenkit::boundCode(dbcBloodGroup);
    student.userCode = common::gintUserCode;
    // Only a new student with automatic numbering asks for a generated number; an edit keeps its
    // number.
    student.generated = adding && common::gblnAutoAdmissionNo;

    common::DbResult result;
    if (adding) {
        const students::StudentAdd add = students::AddStudent(student);
        // The generated numbers are shown as soon as they are returned, before any over-limit
        // message.
        if (add.admissionNo) {
            txtAdmissionNumber->setText(QString::number(*add.admissionNo));
            txtOptionalAdmissionNo->setText(add.optionalNo);
        }
        if (add.numberReadFailure)
            screenkit::showReadFailure(*add.numberReadFailure);
        // Over the limit, Save returns before the reset, so the typed details stay on screen for a
        // manual number.
        if (add.overLimit) {
            platform::MsgBox(
                QStringLiteral("Auto Generation Of Admission No. Is Not Possible, Because It Has "
                               "Reached The Limit(999999999).\r\n"
                               "You Can Create Students With Manual Admission No. Entry Option.\r\n"
                               "Admission No. Should Be Less Than The Above Mentioned Limit."));
            return;
        }
        // The new student's code is kept, so later steps refer to the saved record.
        mlngStudentCode = add.studentCode;
        result = add.result;
    } else {
        result = students::UpdateStudent(student);
    }
    if (!result) {
        // A duplicate on the StudentMaster_OptionalAdmissionNo constraint gets the optional number
        // message; any other save failure shows the admission number message.
        screenkit::showSaveFailure(result,
            result.isDuplicateOf(QStringLiteral("StudentMaster_OptionalAdmissionNo"))
                ? QString::fromLatin1(students::kOptionalAdmissionNoTaken)
                : QStringLiteral("Admission No. Already Exists"));
        return;
    }
    platform::MsgBox(adding ? QStringLiteral("Record Saved") : QStringLiteral("Record Updated"));
    // After a successful save the screen is reset to its starting state, ready for New.
    cmdCancel_Click();
}

} // namespace students
