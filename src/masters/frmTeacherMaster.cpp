/*
 * Runs the teacher master on MasterScreen. The constructor builds a two-column entry grid inside
 * fraMain with: salutation, names, address, state and city lists, three date pickers each switched
 * by a tick box, marital status, telephone, blood group and qualification. Its Search button opens
 * a separate search form. LoadData fills the fields for the teacher whose code is in
 * intOldTeacherCode, and Edit, Delete and the duplicate tests key on that same code. checkEntry
 * enforces, in order: required fields, birth before the working day, joining and wedding after
 * birth, and unique name and short name. afterCancel clears the code and stored name and reloads
 * the lists.
 */
#include "masters/frmTeacherMaster.h"

#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "masters/MasterRules.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace masters {

namespace {

// All salutations are listed, with no code filter; LoadSalutation appends the ordering.
const char kSalutations[] = "SELECT SalutationCode, SalutationName FROM SalutationMaster "
                            "ORDER BY ";
// Left joins let a teacher with no city or blood group still load, with those names empty. The
// state is reached through the city, so it is always the city's state.
const char kTeacher[] = "SELECT a.*, b.CityName, c.BloodGroupName, d.StateName "
                        "FROM TeacherMaster a "
                        "LEFT JOIN CityMaster b ON a.CityCode = b.CityCode "
                        "LEFT JOIN StateMaster d ON b.StateCode = d.StateCode "
                        "LEFT JOIN BloodGroupMaster c ON a.BloodGroupCode = c.BloodGroupCode "
                        "WHERE a.TeacherCode = :code";
// The names' conditions are the masters' rules (kTeacherNamesApart,
// kTeacherShortNamesApart).
const char kDuplicateName[] = "SELECT count(*) FROM TeacherMaster "
                              "WHERE %1 AND TeacherCode <> :code";
// The short name is tested apart from the full name, with its own refusal.
const char kDuplicateShort[] = "SELECT count(*) FROM TeacherMaster "
                               "WHERE TeacherCode <> :code AND %1";
// Every column is bound by name from writeEntry's values. :code comes from insertWithNewCode.
const char kInsert[]
    = "INSERT INTO TeacherMaster (TeacherCode, SalutationCode, TeacherName, TeacherShortName, DOB, "
      "MaritalStatus, WeddingDate, JoiningDate, FHName, Address1, Address2, CityCode, PinCode, "
      "Telephone, BloodGroupCode, Qualification, UserCode) VALUES (:code, :salutation, :name, "
      ":short, :dob, :status, :wedding, :joining, :fhName, :address1, :address2, :city, :pin, "
      ":telephone, :bloodGroup, :qualification, :user)";
// This refusal is used by bornBeforeTheWorkingDay, both on save and while the birth date is typed.
const char kBornTooLate[] = "'Date Of Birth' Should Be Less Than Application Date";

// An edit rewrites every field and restamps UserCode, keyed by intOldTeacherCode.
const char kUpdate[]
    = "UPDATE TeacherMaster SET SalutationCode = :salutation, TeacherName = :name, "
      "TeacherShortName = :short, DOB = :dob, MaritalStatus = :status, WeddingDate = :wedding, "
      "JoiningDate = :joining, FHName = :fhName, Address1 = :address1, Address2 = :address2, "
      "CityCode = :city, PinCode = :pin, Telephone = :telephone, BloodGroupCode = :bloodGroup, "
      "Qualification = :qualification, UserCode = :user WHERE TeacherCode = :code";
const char kDelete[] = "DELETE FROM TeacherMaster WHERE TeacherCode = :code";

QVariant dateValue(const QDate &date)
{
    // An invalid date becomes a null QDate variant, so the column is bound as NULL.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

QLabel *mandatoryMark(QWidget *parent)
{
    // This is the red star placed beside the mandatory name and short name.
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    mark->setStyleSheet(QStringLiteral("color: red;"));
    return mark;
}

QPushButton *addButton(const QString &name, const QString &tip, QWidget *parent)
{
    // This is the "+" that opens another master; its tooltip names that master.
    auto *button = new QPushButton(QStringLiteral("+"), parent);
    button->setObjectName(name);
    button->setFixedWidth(28);
    button->setToolTip(tip);
    return button;
}

// A field with its "+" button (or its red mark) beside it.
QWidget *withSide(QWidget *field, QWidget *side, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    // With zero margins, the holder lines up with the plain fields in the grid, and the field
    // takes the spare width.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    row->addWidget(side);
    return holder;
}

} // namespace

frmTeacherMaster::frmTeacherMaster(QWidget *parent)
    : MasterScreen(QStringLiteral("frmTeacherMaster"), QStringLiteral("Teacher Master"), 9, parent)
{
    // fraMain is Frame1 under another name. The fields are parented to it, and eventFilter tests
    // its enabled state to know whether entry is under way.
    fraMain = Frame1;
    fraMain->setObjectName(QStringLiteral("fraMain"));
    // Frame4 holds the buttons; buildButtons inserts Search into its layout.
    Frame4->setObjectName(QStringLiteral("framButtons"));
    // The fields must exist before the grid places them, and the buttons come last.
    buildEntryFields();
    buildEntryGrid();
    buildButtons();

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This Teacher ?");
    m_saveRefusal = screenkit::SaveRefusal::FixedText;
    m_messageBeforeResetOnDelete = true;

    chainTabOrder({ cmdNew, cboPrefix, txtTeacherName, txtTeacherShortName, txtFHName, txtAddress1,
        txtAddress2, dbcStateName, dbcCityName, txtPincode, chkDOB, dtpDOB, optSingle, optMarried,
        chkWedding, dtpWedding, chkJoining, dtpJoining, txtTelephone, dbcBloodGroup,
        txtQualification, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdSearch, cmdExit,
        cmdAddStateName, cmdAddCity, cmdAddBloodGroup });

    // The handlers are wired only after every widget they reference has been built.
    connectHandlers();

    // Ticking a picker starts from today's date.
    setPickedDate(chkDOB, dtpDOB, QDate());
    setPickedDate(chkWedding, dtpWedding, QDate());
    setPickedDate(chkJoining, dtpJoining, QDate());
    // Single is the default status, so the wedding tick starts disabled and unticked.
    optSingle_Click();
    // The lists are filled before Form_Load; LoadState also fills the cities.
    LoadSalutation();
    LoadState();
    LoadBloodGroup();
    Form_Load();
}

// ---- Building the screen ------------------------------------------------------------

void frmTeacherMaster::buildEntryFields()
{
    // Short alphanumeric fields inside fraMain.
    auto edit = [this](const QString &name, int length) {
        return makeEdit(name, length, common::KeyFilter::AlphaNumeric, fraMain);
    };
    // Free text, as the school's and the students' addresses: every script,
    // and the apostrophe in either form (D'Souza Road, Master’s Degree).
    auto text = [this](const QString &name, int length) {
        return screenkit::makeTextField(name, length, fraMain);
    };
    // Every list shares a minimum width of 160; the salutation list is narrowed after it is made.
    auto list = [this](const QString &name) {
        auto *box = new QComboBox(fraMain);
        box->setObjectName(name);
        box->setMinimumWidth(160);
        return box;
    };

    cboPrefix = list(QStringLiteral("cboPrefix"));
    cboPrefix->setMinimumWidth(70);
    txtTeacherName = screenkit::makeNameField(
        QStringLiteral("txtTeacherName"), 100, fraMain, common::KeyFilter::AlphaNumeric);
    // The short name takes at most 3 characters.
    txtTeacherShortName = edit(QStringLiteral("txtTeacherShortName"), 3);
    txtTeacherShortName->setMaximumWidth(60);
    txtFHName = screenkit::makeNameField(
        QStringLiteral("txtFHName"), 100, fraMain, common::KeyFilter::AlphaNumeric);
    txtAddress1 = text(QStringLiteral("txtAddress1"), 100);
    txtAddress2 = text(QStringLiteral("txtAddress2"), 100);
    // The long text fields share a minimum width so the left column lines up.
    for (QLineEdit *e : { txtTeacherName, txtFHName, txtAddress1, txtAddress2 })
        e->setMinimumWidth(240);
    dbcStateName = list(QStringLiteral("dbcStateName"));
    dbcCityName = list(QStringLiteral("dbcCityName"));
    txtPincode = edit(QStringLiteral("txtPincode"), 15);
    txtTelephone = edit(QStringLiteral("txtTelephone"), 20);
    dbcBloodGroup = list(QStringLiteral("dbcBloodGroup"));
    txtQualification = text(QStringLiteral("txtQualification"), 50);
    cmdAddStateName
        = addButton(QStringLiteral("cmdAddStateName"), QStringLiteral("State Master"), fraMain);
    cmdAddCity = addButton(QStringLiteral("cmdAddCity"), QStringLiteral("City Master"), fraMain);
    cmdAddBloodGroup = addButton(
        QStringLiteral("cmdAddBloodGroup"), QStringLiteral("Blood Group Master"), fraMain);
}

void frmTeacherMaster::buildEntryGrid()
{
    // The salutation, the name and its star share one row. Only the name stretches.
    auto *nameRow = new QWidget(fraMain);
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(cboPrefix);
    nameLayout->addWidget(txtTeacherName, 1);
    nameLayout->addWidget(mandatoryMark(nameRow));

    // The two radio buttons share this borderless box, which makes them one exclusive pair.
    auto *status = new QGroupBox(fraMain);
    status->setObjectName(QStringLiteral("Frame2"));
    status->setFlat(true);
    status->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { border: 0; margin: 0; }"));
    optSingle = new QRadioButton(QStringLiteral("Single"), status);
    optSingle->setObjectName(QStringLiteral("optSingle"));
    optMarried = new QRadioButton(QStringLiteral("Married"), status);
    optMarried->setObjectName(QStringLiteral("optMarried"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(optSingle);
    statusLayout->addWidget(optMarried);
    statusLayout->addStretch();
    optSingle->setChecked(true);

    // makePicker stores the new tick box and picker in the members whose addresses it is given.
    QWidget *dob = makePicker(QStringLiteral("DOB"), &chkDOB, &dtpDOB);
    QWidget *wedding = makePicker(QStringLiteral("Wedding"), &chkWedding, &dtpWedding);
    QWidget *joining = makePicker(QStringLiteral("Joining"), &chkJoining, &dtpJoining);

    // Two columns: the person and the address on the left, the dates and the
    // rest on the right.
    QGridLayout *grid = entryGrid();
    // Labels sit in columns 0 and 3, and fields in 1 and 4. Column 2 stays empty and keeps at
    // least 16 pixels as the gap.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnMinimumWidth(2, 16);
    auto place = [grid, this](
                     int row, int column, const QString &caption, QWidget *field, QWidget *buddy) {
        auto *label = new QLabel(caption, fraMain);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The buddy is the input itself, even where the grid cell holds a holder widget around it.
        label->setBuddy(buddy);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
    };
    place(0, 0, QStringLiteral("Teacher Name :"), nameRow, txtTeacherName);
    place(1, 0, QStringLiteral("Teachers Short Name :"),
        withSide(txtTeacherShortName, mandatoryMark(fraMain), fraMain), txtTeacherShortName);
    place(2, 0, QStringLiteral("Father/Spouse Name :"), txtFHName, txtFHName);
    place(3, 0, QStringLiteral("Address1 :"), txtAddress1, txtAddress1);
    place(4, 0, QStringLiteral("Address2 :"), txtAddress2, txtAddress2);
    place(5, 0, QStringLiteral("State Name :"), withSide(dbcStateName, cmdAddStateName, fraMain),
        dbcStateName);
    place(6, 0, QStringLiteral("City Name :"), withSide(dbcCityName, cmdAddCity, fraMain),
        dbcCityName);
    place(0, 3, QStringLiteral("PinCode :"), txtPincode, txtPincode);
    place(1, 3, QStringLiteral("Date Of Birth :"), dob, dtpDOB);
    // The status row's buddy is the Single button.
    place(2, 3, QStringLiteral("Maritial Status :"), status, optSingle);
    place(3, 3, QStringLiteral("Wedding Date :"), wedding, dtpWedding);
    place(4, 3, QStringLiteral("Joining Date :"), joining, dtpJoining);
    place(5, 3, QStringLiteral("Telephone :"), txtTelephone, txtTelephone);
    place(6, 3, QStringLiteral("Blood Group :"), withSide(dbcBloodGroup, cmdAddBloodGroup, fraMain),
        dbcBloodGroup);
    place(7, 3, QStringLiteral("Qualification :"), txtQualification, txtQualification);
}

void frmTeacherMaster::buildButtons()
{
    // The legend is added to the screen's layout before addButtons, so it sits ahead of the button
    // frame.
    auto *mandatory = new QLabel(QStringLiteral("* - Mandatory"), this);
    mandatory->setStyleSheet(QStringLiteral("color: red;"));
    layout()->addWidget(mandatory);
    addButtons();
    cmdSearch = new QPushButton(QStringLiteral("Sea&rch"), Frame4);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setMinimumWidth(80);
    // Search goes in at position 5 of the button row; the tab chain puts it between Cancel and
    // Exit.
    static_cast<QHBoxLayout *>(Frame4->layout())->insertWidget(5, cmdSearch);
}

void frmTeacherMaster::connectHandlers()
{
    // An unticked picker holds no date. Its own flag follows the tick only:
    // the entry frame's state reaches it through the frame, so Edit finds the
    // dates a loaded teacher has ready to change.
    connect(chkDOB, &QCheckBox::toggled, dtpDOB, &QWidget::setEnabled);
    connect(chkWedding, &QCheckBox::toggled, dtpWedding, &QWidget::setEnabled);
    connect(chkJoining, &QCheckBox::toggled, dtpJoining, &QWidget::setEnabled);
    // Married is wired to clicked, which fires only on a user's click. Single is wired to toggled,
    // which also fires when code checks it. That is why LoadData calls optMarried_Click itself.
    connect(optMarried, &QRadioButton::clicked, this, &frmTeacherMaster::optMarried_Click);
    connect(optSingle, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optSingle_Click();
    });
    // Each state change refills the city list for that state.
    connect(dbcStateName, &QComboBox::currentIndexChanged, this, [this] { LoadCity(); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmTeacherMaster::cmdSearch_Click);
    connect(cmdAddStateName, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")); });
    connect(cmdAddCity, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")); });
    connect(cmdAddBloodGroup, &QPushButton::clicked, this,
        [] { screenkit::ShowChildForm(QStringLiteral("frmMasBloodGroupMaster")); });
    // Focus leaving the "+" buttons and the joining and wedding pickers is handled in eventFilter.
    for (QWidget *w : { static_cast<QWidget *>(cmdAddStateName), static_cast<QWidget *>(cmdAddCity),
             static_cast<QWidget *>(cmdAddBloodGroup), static_cast<QWidget *>(dtpJoining),
             static_cast<QWidget *>(dtpWedding) })
        w->installEventFilter(this);
    // A birth date typed on or after the working day is refused as the field
    // reads it; the field keeps the date it had.
    screenkit::SetDateCheck(dtpDOB, [this] { return bornBeforeTheWorkingDay(false); });
}

QWidget *frmTeacherMaster::makePicker(const QString &name, QCheckBox **check, QDateEdit **picker)
{
    // The tick box comes first, and the picker stretches beside it.
    auto *holder = new QWidget(fraMain);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    *check = new QCheckBox(holder);
    (*check)->setObjectName(QStringLiteral("chk") + name);
    *picker = new QDateEdit(holder);
    (*picker)->setObjectName(QStringLiteral("dtp") + name);
    screenkit::SetupDatePicker(*picker);
    (*picker)->setMinimumWidth(120);
    row->addWidget(*check);
    row->addWidget(*picker, 1);
    return holder;
}

QDate frmTeacherMaster::pickedDate(const QCheckBox *check, const QDateEdit *picker)
{
    // An unticked picker yields an invalid date, whatever the picker shows.
    return check->isChecked() ? picker->date() : QDate();
}

void frmTeacherMaster::setPickedDate(QCheckBox *check, QDateEdit *picker, const QDate &date)
{
    // Ticked, an empty date starts from the working date.
    picker->setDate(date.isValid() ? date : common::WorkingDateOrToday());
    // The tick and the picker's enabled state both follow whether a real date was given.
    check->setChecked(date.isValid());
    picker->setEnabled(date.isValid());
}

// ---- The lists --------------------------------------------------------------------

void frmTeacherMaster::LoadSalutation()
{
    // The blank entry first, then salutations ordered by name, with each code as item data.
    screenkit::fillList(cboPrefix,
        common::prepared(QString::fromLatin1(kSalutations)
            + common::dialect::nameOrder(QStringLiteral("SalutationName"))),
        true);
}

void frmTeacherMaster::LoadState()
{
    // The cities are reloaded after the states so they match the state now chosen.
    screenkit::fillList(dbcStateName, masters::StateList(), true);
    LoadCity();
}

void frmTeacherMaster::LoadCity()
{
    // Only cities of the chosen state are offered.
    screenkit::fillList(dbcCityName, masters::CityList(screenkit::boundCode(dbcStateName)), false);
}

void frmTeacherMaster::LoadBloodGroup()
{
    screenkit::fillList(dbcBloodGroup, masters::BloodGroupList(), true);
}

// ---- The handlers ------------------------------------------------------------------

void frmTeacherMaster::optMarried_Click()
{
    // A married teacher may have no wedding date: the picker keeps its value.
    chkWedding->setEnabled(true);
    // The picker opens only if the wedding tick is already set.
    dtpWedding->setEnabled(chkWedding->isChecked());
}

void frmTeacherMaster::optSingle_Click()
{
    // A single teacher has no wedding date: the tick is disabled and cleared, so the wedding is
    // saved as NULL.
    chkWedding->setEnabled(false);
    setPickedDate(chkWedding, dtpWedding, QDate());
}

void frmTeacherMaster::cmdSearch_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmTeacherSearch"));
}

void frmTeacherMaster::cmdAddStateName_LostFocus()
{
    // Both choices are cleared before the reload, so a city from the old state is not kept.
    screenkit::setListText(dbcStateName, QStringLiteral(" "));
    screenkit::setListText(dbcCityName, QStringLiteral(" "));
    LoadState();
}

void frmTeacherMaster::cmdAddCity_LostFocus()
{
    screenkit::setListText(dbcCityName, QStringLiteral(" "));
    LoadCity();
}

void frmTeacherMaster::cmdAddBloodGroup_LostFocus()
{
    // The blood group chosen before stays chosen.
    const QString chosen = screenkit::listText(dbcBloodGroup);
    // The reload may add groups from the Blood Group Master; the old choice is then set again by
    // its text.
    LoadBloodGroup();
    screenkit::setListText(dbcBloodGroup, chosen);
}

bool frmTeacherMaster::checkAfterBirth(
    QCheckBox *check, QDateEdit *picker, const QString &message, bool onLeaving)
{
    // An unticked date passes without checking the birth date.
    const QDate date = pickedDate(check, picker);
    if (!date.isValid())
        return true;
    const QDate birth = pickedDate(chkDOB, dtpDOB);
    // A date is set but the birth date is not. Focus goes to the DOB picker if it is ticked,
    // otherwise to its tick box. When leaving a picker, focus moves only if one of the DOB widgets
    // is enabled.
    if (!birth.isValid()) {
        platform::MsgBox(QStringLiteral("Select 'Date Of Birth'"));
        if (!onLeaving || dtpDOB->isEnabled() || chkDOB->isEnabled())
            (chkDOB->isChecked() ? static_cast<QWidget *>(dtpDOB) : chkDOB)->setFocus();
        return false;
    }
    // An equal date is refused too: a joining date on the birth date fails.
    if (date <= birth) {
        platform::MsgBox(message);
        // When leaving a picker, focus is not pulled back, so the user can still move on.
        if (!onLeaving)
            picker->setFocus();
        return false;
    }
    return true;
}

// A teacher is born before the working day. The ticked picker starts from
// today, so a date of birth never typed is refused too.
bool frmTeacherMaster::bornBeforeTheWorkingDay(bool focus)
{
    // This passes when there is no birth date, no application date, or a birth strictly earlier. A
    // birth date equal to the application date is refused.
    const QDate birth = pickedDate(chkDOB, dtpDOB);
    if (!birth.isValid() || !common::gdtApplicationDate.isValid()
        || birth < common::gdtApplicationDate)
        return true;
    platform::MsgBox(QString::fromLatin1(kBornTooLate));
    if (focus)
        dtpDOB->setFocus();
    return false;
}

void frmTeacherMaster::dtpJoining_LostFocus()
{
    checkAfterBirth(chkJoining, dtpJoining,
        QStringLiteral("'Joining Date' Should Be Greater Than 'Date Of Birth'"), true);
}

void frmTeacherMaster::dtpWedding_LostFocus()
{
    checkAfterBirth(chkWedding, dtpWedding,
        QStringLiteral("'Wedding Date' Should Be Greater Than 'Date Of Birth'"), true);
}

bool frmTeacherMaster::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving for a popup or another window is not leaving the field.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        // The "+" buttons refresh their lists on any focus loss. The date checks run only on a
        // true departure and while fraMain is enabled, that is, during entry.
        if (watched == cmdAddStateName)
            cmdAddStateName_LostFocus();
        else if (watched == cmdAddCity)
            cmdAddCity_LostFocus();
        else if (watched == cmdAddBloodGroup)
            cmdAddBloodGroup_LostFocus();
        else if (watched == dtpJoining && left && fraMain->isEnabled())
            dtpJoining_LostFocus();
        else if (watched == dtpWedding && left && fraMain->isEnabled())
            dtpWedding_LostFocus();
    }
    return MasterScreen::eventFilter(watched, event);
}

// ---- Save, delete, cancel -------------------------------------------------------------

bool frmTeacherMaster::checkEntry()
{
    // Salutation, name and short name are checked in that order. In Edit, the name loaded by
    // LoadData is passed to requireName; in New nothing is.
    if (!requireChoice(cboPrefix, QStringLiteral("Select Salutation"))
        || !requireName(txtTeacherName, QString::fromLatin1(masters::kTeacherNameRequired.refusal),
            isEditing() ? std::optional<QString>(m_storedName) : std::nullopt)
        || !requireText(
            txtTeacherShortName, QString::fromLatin1(masters::kTeacherShortNameRequired.refusal)))
        return false;
    // The date checks run from save with focus moved to the offending field.
    if (!bornBeforeTheWorkingDay(true))
        return false;
    if (!checkAfterBirth(chkJoining, dtpJoining,
            QStringLiteral("'Joining Date' Should Be Greater Than 'Date Of Birth'"), false))
        return false;
    if (!checkAfterBirth(chkWedding, dtpWedding,
            QStringLiteral("'Wedding Date' Should Be Greater Than 'Date Of Birth'"), false))
        return false;

    const common::KeptApartNames &names = masters::kTeacherNamesApart;
    const common::KeptApartNames &shortNames = masters::kTeacherShortNamesApart;
    // The name test leaves out the row with intOldTeacherCode, the teacher being edited.
    if (!isUnique(
            QString::fromLatin1(kDuplicateName).arg(names.sameInStatement(QStringLiteral("name"))),
            { { "name", common::ComparedName(txtTeacherName->text()) },
                { "code", intOldTeacherCode } },
            QString::fromLatin1(names.refusal), txtTeacherName,
            QStringLiteral("TeacherMaster_TeacherName")))
        return false;
    // In New, the short-name test runs with code 0, so no row of an earlier-loaded teacher is left
    // out.
    if (!isEditing())
        intOldTeacherCode = 0;
    return isUnique(QString::fromLatin1(kDuplicateShort)
                        .arg(shortNames.sameInStatement(QStringLiteral("short"))),
        { { "code", intOldTeacherCode },
            { "short", common::ComparedName(txtTeacherShortName->text()) } },
        QString::fromLatin1(shortNames.refusal), txtTeacherShortName,
        QStringLiteral("TeacherMaster_TeacherShortName"));
}

common::DbResult frmTeacherMaster::writeEntry(bool editing)
{
    // All fields are bound by name and trimmed. Unticked dates go in as NULL, and status is "M" or
    // "S".
    QVariantMap values {
        { "salutation", cboPrefix->currentData().toInt() },
        { "name", txtTeacherName->text().trimmed() },
        { "short", txtTeacherShortName->text().trimmed() },
        { "dob", dateValue(pickedDate(chkDOB, dtpDOB)) },
        { "status", optMarried->isChecked() ? QStringLiteral("M") : QStringLiteral("S") },
        { "wedding", dateValue(pickedDate(chkWedding, dtpWedding)) },
        { "joining", dateValue(pickedDate(chkJoining, dtpJoining)) },
        { "fhName", txtFHName->text().trimmed() },
        { "address1", txtAddress1->text().trimmed() },
        { "address2", txtAddress2->text().trimmed() },
        { "city",
            screenkit::listText(dbcCityName).trimmed().isEmpty()
                ? 0
                : screenkit::boundCode(dbcCityName) },
        { "pin", txtPincode->text().trimmed() },
        { "telephone", txtTelephone->text().trimmed() },
        { "bloodGroup",
            screenkit::listText(dbcBloodGroup).trimmed().isEmpty()
                ? 0
                : screenkit::boundCode(dbcBloodGroup) },
        { "qualification", txtQualification->text().trimmed() },
        { "user", common::gintUserCode },
    };
    if (editing) {
        // The update is keyed by the loaded teacher's code. The insert leaves the code to
        // insertWithNewCode.
        values.insert(QStringLiteral("code"), intOldTeacherCode);
        return common::execute(QString::fromLatin1(kUpdate), values, true);
    }
    return insertWithNewCode(QStringLiteral("TeacherMaster"), QStringLiteral("TeacherCode"),
        QString::fromLatin1(kInsert), values);
}

common::DbResult frmTeacherMaster::deleteEntry()
{
    // Deletes the teacher loaded by LoadData.
    return common::execute(QString::fromLatin1(kDelete), { { "code", intOldTeacherCode } });
}

void frmTeacherMaster::afterCancel()
{
    // The code and stored name are cleared so the next save is treated as a new teacher. The
    // wedding picker is cleared through optSingle_Click.
    intOldTeacherCode = 0;
    m_storedName.clear();
    setPickedDate(chkDOB, dtpDOB, QDate());
    setPickedDate(chkJoining, dtpJoining, QDate());
    optSingle->setChecked(true);
    optSingle_Click();
    // The lists are reloaded so entries added on other masters appear.
    LoadBloodGroup();
    LoadState();
    LoadSalutation();
}

// ---- The hand-over from the search ----------------------------------------------------

void frmTeacherMaster::LoadData()
{
    QSqlQuery teacher
        = common::prepared(QString::fromLatin1(kTeacher), { { "code", intOldTeacherCode } });
    // A failed query shows the engine's error and leaves the fields as they were.
    if (teacher.lastError().isValid()) {
        screenkit::showEngineError(teacher);
        return;
    }
    // An unknown code leaves the fields as they were.
    if (!teacher.next())
        return;
    auto field = [&teacher](const char *name) { return teacher.value(QString::fromLatin1(name)); };
    // A salutation the list does not hold shows blank rather than the one of
    // the teacher shown before, which an Edit would otherwise save onto this one.
    const int salutation = field("SalutationCode").isNull()
        ? -1
        : cboPrefix->findData(field("SalutationCode").toInt());
    cboPrefix->setCurrentIndex(salutation >= 0 ? salutation : 0);
    // The loaded name is kept so that checkEntry can hand it to requireName in Edit.
    m_storedName = field("TeacherName").toString();
    txtTeacherName->setText(m_storedName);
    txtTeacherShortName->setText(field("TeacherShortName").toString());
    txtFHName->setText(field("FHName").toString());
    txtAddress1->setText(field("Address1").toString());
    txtAddress2->setText(field("Address2").toString());
    // Setting the state can refill the city list through currentIndexChanged, so the city is set
    // after it.
    screenkit::setListText(dbcStateName, field("StateName").toString());
    screenkit::setListText(dbcCityName, field("CityName").toString());
    txtPincode->setText(field("PinCode").toString());
    // Only "M" means married; any other value loads as single.
    const bool married = field("MaritalStatus").toString() == QLatin1String("M");
    (married ? optMarried : optSingle)->setChecked(true);
    if (married)
        optMarried_Click();
    else
        optSingle_Click();
    setPickedDate(chkDOB, dtpDOB, field("DOB").toDate());
    // The stored wedding date is shown only for a married teacher.
    setPickedDate(chkWedding, dtpWedding, married ? field("WeddingDate").toDate() : QDate());
    setPickedDate(chkJoining, dtpJoining, field("JoiningDate").toDate());
    txtTelephone->setText(field("Telephone").toString());
    screenkit::setListText(dbcBloodGroup, field("BloodGroupName").toString());
    txtQualification->setText(field("Qualification").toString());
    selectCode(intOldTeacherCode);
}

} // namespace masters
