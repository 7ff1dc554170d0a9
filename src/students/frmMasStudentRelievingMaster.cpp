/*
 * Records that a student has left the school: the relieving date, an optional reason, and the
 * transfer certificate number and date, stored against the student whose admission number is typed
 * or handed in through TakeAdmissionNo. An admission number is accepted only when it exists, is
 * not already relieved and has not been promoted or detained in the current academic year;
 * LoadData then shows the student's details from his latest class placement and sets
 * m_admissionDate, against which both dates are checked. ShowRelievingEntry loads a stored entry,
 * remembering its student in mlngOldStudentcode and its number in m_shownTcNo, for editing,
 * deletion or viewing only. New and Edit open the frames; Save repeats every check before
 * SaveRelieving, and Cancel returns the screen to its starting state.
 */
#include "students/frmMasStudentRelievingMaster.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "students/AdmissionHelpers.h"
#include "students/RelievingStore.h"
#include "students/StudentRules.h"
#include "students/StudentScreens.h"
#include "students/StudentStore.h"

#include <QApplication>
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
#include <QTimer>
#include <QVBoxLayout>

namespace students {

namespace {

// Shown when the student's placement in the current academic year has already moved on.
const char kMovedOn[] = "Already Student Promoted Or Detained.\r\n"
                        "So You Cannot Relieve This Student In This Academic Year";
// Shown when the entry picked no longer matches what CancelRelieving finds.
const char kEntryChanged[] = "Selected Relieving Entry Is Already Changed Or Deleted.\n"
                             "You Cannot Delete This Data.";

// A date field's check as the field takes it (true: the date taken) from a
// handler's answer (true: refused; nullopt: the check could not be made).
std::optional<bool> taken(const std::optional<bool> &refused)
{
    // The answer is inverted: a handler's true (refused) becomes false (not taken), and nullopt
    // passes through unchanged.
    return refused ? std::optional<bool>(!*refused) : std::nullopt;
}

// A caption with the dark red mark of a mandatory field before it.
QLabel *caption(const QString &text, bool mandatory, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The text is escaped because the label is rich text, so a caption with & or < shows as
    // written.
    label->setText(mandatory
            ? QStringLiteral("<span style='color:#8b0000'>*</span> ") + text.toHtmlEscaped()
            : text.toHtmlEscaped());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

frmMasStudentRelievingMaster::frmMasStudentRelievingMaster(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasStudentRelievingMaster"), parent)
{
    setWindowTitle(QStringLiteral("Student Relieving Entry"));
    setHelpTopic(12);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildAdmissionFrame());
    layout->addWidget(buildEntryFrame());
    layout->addWidget(buildDetailsFrame());
    auto *foot = new QLabel(QStringLiteral("<span style='color:red'>*</span> - Mandatory"), this);
    foot->setTextFormat(Qt::RichText);
    layout->addWidget(foot);
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    // Tabbing follows this list, from New through the entry fields to Exit.
    QWidget *order[] = { cmdNew, txtOptionalAdmissionNo, cmdSearchAdmissionNo, dtpRelievingDate,
        txtRelievingReason, txtTCNo, dtpTCDate, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdSearch,
        cmdExit };
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // The screen starts closed: frames disabled and only New enabled, until New, Edit or a
    // handed-in entry opens it.
    setFrames(false);
    setButtons(true, false, false, false);
    // Both dates start on the application date until a stored entry replaces them.
    dtpRelievingDate->setDate(common::gdtApplicationDate);
    dtpTCDate->setDate(common::gdtApplicationDate);
}

// The admission number and its date.
QGroupBox *frmMasStudentRelievingMaster::buildAdmissionFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *top = new QGridLayout(Frame1);
    txtOptionalAdmissionNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtOptionalAdmissionNo"), 15, common::KeyFilter::AlphaNumeric, Frame1);
    // Opens the student admission search for picking a number.
    cmdSearchAdmissionNo = new QPushButton(QStringLiteral("..."), Frame1);
    cmdSearchAdmissionNo->setObjectName(QStringLiteral("cmdSearchAdmissionNo"));
    cmdSearchAdmissionNo->setFixedWidth(28);
    cmdSearchAdmissionNo->setToolTip(QStringLiteral("Student Admission Search"));
    lblAdmissionDate = students::makeValueLabel(QStringLiteral("lblAdmissionDate"), Frame1);
    top->addWidget(caption(QStringLiteral("Admission No : "), true, Frame1), 0, 0);
    top->addWidget(txtOptionalAdmissionNo, 0, 1);
    top->addWidget(cmdSearchAdmissionNo, 0, 2);
    top->addWidget(caption(QStringLiteral("Admission Date : "), false, Frame1), 0, 3);
    top->addWidget(lblAdmissionDate, 0, 4);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(4, 1);
    return Frame1;
}

// The relieving entry itself.
QGroupBox *frmMasStudentRelievingMaster::buildEntryFrame()
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *entry = new QGridLayout(Frame2);
    dtpRelievingDate = new QDateEdit(Frame2);
    dtpRelievingDate->setObjectName(QStringLiteral("dtpRelievingDate"));
    screenkit::SetupDatePicker(dtpRelievingDate);
    dtpTCDate = new QDateEdit(Frame2);
    dtpTCDate->setObjectName(QStringLiteral("dtpTCDate"));
    screenkit::SetupDatePicker(dtpTCDate);
    txtRelievingReason = screenkit::MasterScreen::makeTextEdit(
        QStringLiteral("txtRelievingReason"), 100, common::KeyFilter::AlphaNumeric, Frame2);
    txtTCNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtTCNo"), 15, common::KeyFilter::AlphaNumeric, Frame2);
    entry->addWidget(caption(QStringLiteral("Relieving Date : "), true, Frame2), 0, 0);
    entry->addWidget(dtpRelievingDate, 0, 1);
    entry->addWidget(caption(QStringLiteral("Relieving Reason : "), false, Frame2), 0, 2);
    entry->addWidget(txtRelievingReason, 0, 3);
    entry->addWidget(caption(QStringLiteral("TC No : "), true, Frame2), 1, 0);
    entry->addWidget(txtTCNo, 1, 1);
    entry->addWidget(caption(QStringLiteral("TC Date : "), true, Frame2), 1, 2);
    entry->addWidget(dtpTCDate, 1, 3);
    entry->setColumnStretch(3, 1);
    return Frame2;
}

// The student's details, shown for viewing.
QGroupBox *frmMasStudentRelievingMaster::buildDetailsFrame()
{
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *details = new QGridLayout(fraMain);
    int row = 0;
    // value places one caption and label pair at the given column without moving to the next row,
    // so two calls share a row.
    auto value = [&](QLabel *&label, const QString &name, const QString &text, int column = 0) {
        label = students::makeValueLabel(name, fraMain);
        details->addWidget(caption(text, false, fraMain), row, column);
        details->addWidget(label, row, column + 1, 1, column == 0 ? 1 : 1);
    };
    // wide puts its label across columns 1 to 3 and moves on to the next row.
    auto wide = [&](QLabel *&label, const QString &name, const QString &text) {
        label = students::makeValueLabel(name, fraMain);
        details->addWidget(caption(text, false, fraMain), row, 0);
        details->addWidget(label, row, 1, 1, 3);
        ++row;
    };
    wide(lblStudentName, QStringLiteral("lblStudentName"), QStringLiteral("Student Name :"));
    wide(lblFGName, QStringLiteral("lblFGName"), QStringLiteral("Father/Guardian Name :"));
    wide(lblSex, QStringLiteral("lblSex"), QStringLiteral("Gender :"));
    wide(lblAddress1, QStringLiteral("lblAddress1"), QStringLiteral("Address1 :"));
    wide(lblAddress2, QStringLiteral("lblAddress2"), QStringLiteral("Address2 :"));
    wide(lblStateName, QStringLiteral("lblStateName"), QStringLiteral("State Name :"));
    wide(lblCityName, QStringLiteral("lblCityName"), QStringLiteral("City Name :"));
    wide(lblPincode, QStringLiteral("lblPincode"), QStringLiteral("PinCode :"));
    wide(lblTelephone, QStringLiteral("lblTelephone"), QStringLiteral("Telephone :"));
    wide(lblEmailId, QStringLiteral("lblEmailId"), QStringLiteral("Email ID :"));
    value(lblDob, QStringLiteral("lblDob"), QStringLiteral("Date Of Birth :"));
    value(
        lblBloodGroupName, QStringLiteral("lblBloodGroupName"), QStringLiteral("Blood Group :"), 2);
    // The date of birth and blood group share a row, so the row is advanced here by hand; Class
    // and Division then share the last row.
    ++row;
    value(lblClassName, QStringLiteral("lblClassName"), QStringLiteral("Class :"));
    value(lblDivisionName, QStringLiteral("lblDivisionName"), QStringLiteral("Division :"), 2);
    // Only the value columns stretch; the caption columns keep the width of their text.
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);
    return fraMain;
}

QGroupBox *frmMasStudentRelievingMaster::buildButtons()
{
    framButtons = new QGroupBox(this);
    framButtons->setObjectName(QStringLiteral("framButtons"));
    auto *buttons = new QHBoxLayout(framButtons);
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
    for (QPushButton *b : { cmdNew, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdSearch, cmdExit })
        buttons->addWidget(b);
    return framButtons;
}

void frmMasStudentRelievingMaster::connectHandlers()
{
    connect(cmdNew, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdSave_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdCancel_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdSearch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentRelievingMaster::cmdExit_Click);
    connect(cmdSearchAdmissionNo, &QPushButton::clicked, this, [] {
        // The global flag is set before the admission search opens, for that search to read.
        common::gblnAdmissionSearchForRelieving = true;
        screenkit::ShowChildForm(QStringLiteral("frmMasStudentAdmissionSearch"));
    });
    // Only these two fields check themselves as the focus leaves; the dates check as they are
    // read.
    for (QWidget *field :
        { static_cast<QWidget *>(txtOptionalAdmissionNo), static_cast<QWidget *>(txtTCNo) })
        field->installEventFilter(this);
    // The dates are checked as the date fields read them: a refused date
    // gives way to the one the field had, selected to be typed again.
    screenkit::SetDateCheck(
        dtpRelievingDate, [this] { return taken(dtpRelievingDate_Validate()); });
    // The TC date's checks need m_admissionDate and the relieving date, so they are meaningful
    // only once a student is loaded.
    screenkit::SetDateCheck(dtpTCDate, [this] { return taken(dtpTCDate_Validate()); });
}

bool frmMasStudentRelievingMaster::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

// A field's check runs when the focus leaves it for another field of the
// screen. Leaving for Cancel, Exit or Search is no leaving: those buttons drop
// or replace the entry anyway. (The date fields check a date as they read it.)
bool frmMasStudentRelievingMaster::eventFilter(QObject *watched, QEvent *event)
{
    // The check needs the widget taking the focus, which focusWidget already names while the
    // FocusOut is handled.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *next = QApplication::focusWidget();
        // Switching windows, opening a popup, or leaving while the form unloads are not counted as
        // leaving the field.
        const bool toField = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && next && isAncestorOf(next) && next != cmdCancel && next != cmdExit
            && next != cmdSearch && !isUnloading();
        if (toField) {
            QWidget *field = qobject_cast<QWidget *>(watched);
            bool keep = false;
            // The admission number's check moves the focus itself when it refuses, so its answer
            // is not used here.
            if (watched == txtOptionalAdmissionNo)
                txtOptionalAdmissionNo_Validate();
            else if (watched == txtTCNo)
                keep = txtTCNo_Validate();
            // The focus is put back after this focus change has finished; setting it now would be
            // overtaken by the move in progress.
            if (keep && field)
                QTimer::singleShot(0, field, [field] { field->setFocus(); });
        }
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

void frmMasStudentRelievingMaster::setFrames(bool enabled)
{
    Frame1->setEnabled(enabled);
    Frame2->setEnabled(enabled);
    fraMain->setEnabled(enabled);
}

void frmMasStudentRelievingMaster::setButtons(bool newOn, bool saveOn, bool editOn, bool deleteOn)
{
    cmdNew->setEnabled(newOn);
    cmdSave->setEnabled(saveOn);
    cmdEdit->setEnabled(editOn);
    cmdDelete->setEnabled(deleteOn);
}

QString frmMasStudentRelievingMaster::admissionNo() const
{
    // Every look-up by admission number uses this trimmed text and compares it in upper case.
    return txtOptionalAdmissionNo->text().trimmed();
}

// ---- Details and tests ------------------------------------------------------------------

void frmMasStudentRelievingMaster::ClearDetails()
{
    for (QLabel *label : { lblAdmissionDate, lblStudentName, lblFGName, lblAddress1, lblAddress2,
             lblSex, lblCityName, lblPincode, lblDob, lblTelephone, lblBloodGroupName, lblEmailId,
             lblClassName, lblDivisionName, lblStateName })
        label->clear();
    // An invalid admission date makes the date checks skip their comparisons with it.
    m_admissionDate = QDate();
}

void frmMasStudentRelievingMaster::LoadData()
{
    // The student's latest placement names his class and division.
    QSqlQuery query = common::prepared(
        QStringLiteral(
            "SELECT a.StudentCode, b.AdmissionNo, b.OptionalAdmissionNo, b.AdmissionDate, "
            "b.StudentName, b.FgName, b.Sex, b.Address1, b.Address2, b.CityCode, b.Pincode, "
            "b.Telephone, b.Email, b.DOB, b.BloodGroupCode, d.CityName, c.BloodGroupName, "
            "e.ClassName, f.DivisionName, g.StateName "
            "FROM StudentClassDivision a "
            "JOIN ClassDivisionDetails f ON a.DivisionCode = f.DivisionCode AND a.ClassCode = "
            "f.ClassCode "
            "JOIN ClassDivisionMaster e ON f.ClassCode = e.ClassCode "
            "JOIN StudentMaster b ON a.StudentCode = b.StudentCode "
            "LEFT JOIN BloodGroupMaster c ON b.BloodGroupCode = c.BloodGroupCode "
            "LEFT JOIN CityMaster d ON d.CityCode = b.CityCode "
            "LEFT JOIN StateMaster g ON d.StateCode = g.StateCode "
            "WHERE upper(b.OptionalAdmissionNo) = upper(:no) "
            "ORDER BY a.AcademicYearCode DESC"),
        { { QStringLiteral("no"), admissionNo() } });
    // With no placement row, nothing on the screen changes: the details and mlngCurrentStudentCode
    // shown before stay.
    if (!query.next())
        return;
    // The placement rows are read newest academic year first, so this first row gives the current
    // class and division.
    mlngCurrentStudentCode = long(query.value(0).toLongLong());
    m_admissionDate = common::DayOf(query.value(3));
    lblAdmissionDate->setText(common::DisplayDate(m_admissionDate));
    lblStudentName->setText(query.value(4).toString());
    lblFGName->setText(query.value(5).toString());
    lblAddress1->setText(query.value(7).toString());
    lblAddress2->setText(query.value(8).toString());
    lblSex->setText(students::GenderText(query.value(6)));
    lblStateName->setText(query.value(19).toString());
    lblCityName->setText(query.value(15).toString());
    lblPincode->setText(query.value(10).toString());
    lblDob->setText(common::DisplayDate(common::DayOf(query.value(13))));
    lblTelephone->setText(query.value(11).toString());
    // A blood group code of 0 shows a single space instead of a name.
    lblBloodGroupName->setText(
        query.value(14).toInt() == 0 ? QStringLiteral(" ") : query.value(16).toString());
    lblEmailId->setText(query.value(12).toString());
    lblClassName->setText(query.value(17).toString());
    lblDivisionName->setText(query.value(18).toString());
}

std::optional<bool> frmMasStudentRelievingMaster::CheckRelievingEntry()
{
    QSqlQuery query
        = common::prepared(QStringLiteral("SELECT OptionalAdmissionNo, TCNo FROM StudentMaster "
                                          "WHERE upper(OptionalAdmissionNo) = upper(:no)"),
            { { QStringLiteral("no"), admissionNo() } });
    bool relieved = false;
    const common::DbResult read = common::readRowsUntil(query, [&] {
        // A row counts as relieved when its TC number is not blank; with no row, relieved stays
        // false.
        relieved = !query.value(1).toString().trimmed().isEmpty();
        return false;
    });
    // A read failure is shown here and gives nullopt, so callers stop without a message of their
    // own.
    if (!read) {
        screenkit::showReadFailure(read);
        return std::nullopt;
    }
    return relieved;
}

std::optional<bool> frmMasStudentRelievingMaster::CheckAdmissionNumber()
{
    const auto count = screenkit::countOf(
        QStringLiteral(
            "SELECT count(*) FROM StudentMaster WHERE upper(OptionalAdmissionNo) = upper(:no)"),
        { { QStringLiteral("no"), admissionNo() } });
    if (!count)
        return std::nullopt;
    // true means the number is unknown: a count of 0 (or less) is refused as nonexistent.
    return *count <= 0;
}

std::optional<bool> frmMasStudentRelievingMaster::PromotedOrDetained()
{
    common::DbResult failure;
    // The check is made for the current academic year only; failure carries the error to show when
    // no answer comes.
    const auto movedOn
        = students::PlacementMovedOn(admissionNo(), common::gintAcademicYearCode, &failure);
    if (!movedOn)
        screenkit::showReadFailure(failure);
    return movedOn;
}

std::optional<bool> frmMasStudentRelievingMaster::AdmissionMissing()
{
    common::DbResult failure;
    // Counts the placements of mlngCurrentStudentCode in the current academic year; true means
    // none, so no relieving is allowed.
    const auto count
        = students::CountPlacements(mlngCurrentStudentCode, common::gintAcademicYearCode, &failure);
    if (!count) {
        screenkit::showReadFailure(failure);
        return std::nullopt;
    }
    return *count == 0;
}

std::optional<long> frmMasStudentRelievingMaster::typedStudentCode()
{
    QSqlQuery student
        = common::prepared(QStringLiteral("SELECT StudentCode FROM StudentMaster "
                                          "WHERE upper(OptionalAdmissionNo) = upper(:no)"),
            { { QStringLiteral("no"), admissionNo() } });
    // Stays 0 when no student has the number typed.
    long code = 0;
    const common::DbResult read = common::readRowsUntil(student, [&] {
        code = long(student.value(0).toLongLong());
        return false;
    });
    if (!read) {
        screenkit::showReadFailure(read);
        return std::nullopt;
    }
    return code;
}

// While adding, a relieved student is refused. While editing, the picked
// student's own number is accepted; moving the entry onto another student who
// is relieved already would overwrite that student's transfer certificate.
std::optional<bool> frmMasStudentRelievingMaster::relievedElsewhere()
{
    const std::optional<bool> relieved = CheckRelievingEntry();
    // The plain answer stands when it could not be read, when the student is not relieved, or
    // while adding.
    if (!relieved || !*relieved || !mblnEditMode)
        return relieved;
    const std::optional<long> typed = typedStudentCode();
    if (!typed)
        return std::nullopt;
    // Example: editing the entry of student 42, a typed number of student 42 gives false and is
    // accepted; a number of relieved student 57 gives true and is refused.
    return *typed != mlngOldStudentcode;
}

std::optional<int> frmMasStudentRelievingMaster::tcNumberCount()
{
    // The student of the entry being edited is left out, so an entry keeps its own TC number;
    // while adding, mlngOldStudentcode is 0.
    return screenkit::countOf(
        QStringLiteral("SELECT count(*) FROM StudentMaster WHERE %1 AND "
                       "StudentCode <> :old")
            .arg(students::kTcNumbersApart.sameInStatement(QStringLiteral("tc"))),
        { { QStringLiteral("tc"), common::ComparedName(txtTCNo->text()) },
            { QStringLiteral("old"), qlonglong(mlngOldStudentcode) } });
}

// ---- Field checks ------------------------------------------------------------------------

void frmMasStudentRelievingMaster::refuseAdmissionNo(const QString &message)
{
    // The number and every detail shown are cleared, so no student stays loaded behind a refused
    // number.
    platform::MsgBox(message);
    txtOptionalAdmissionNo->clear();
    ClearDetails();
    txtOptionalAdmissionNo->setFocus();
}

bool frmMasStudentRelievingMaster::txtOptionalAdmissionNo_Validate()
{
    // Answers true when the number is refused or could not be checked, and false when it is empty
    // or accepted and loaded.
    if (admissionNo().isEmpty())
        return false;
    // A check that cannot be read has been told: the number stays as typed,
    // neither refused in other words nor taken, and no student is shown.
    const auto unread = [this] {
        ClearDetails();
        txtOptionalAdmissionNo->setFocus();
        return true;
    };
    // The checks run in order: existence, relieving, then promotion or detention; the first that
    // fails stops the rest.
    const std::optional<bool> noSuchNumber = CheckAdmissionNumber();
    if (!noSuchNumber)
        return unread();
    if (*noSuchNumber) {
        refuseAdmissionNo(QStringLiteral("Admission No. Does Not Exist"));
        return true;
    }
    const std::optional<bool> relieved = relievedElsewhere();
    if (!relieved)
        return unread();
    if (*relieved) {
        refuseAdmissionNo(QString::fromLatin1(students::kStudentRelieved));
        return true;
    }
    const std::optional<bool> movedOn = PromotedOrDetained();
    if (!movedOn)
        return unread();
    if (*movedOn) {
        refuseAdmissionNo(QString::fromLatin1(kMovedOn));
        return true;
    }
    LoadData();
    return false;
}

std::optional<bool> frmMasStudentRelievingMaster::dtpRelievingDate_Validate()
{
    const QDate relieving = dtpRelievingDate->date();
    // The relieving date must come after admission; the same day is refused, e.g. admitted 1 June
    // and relieved 1 June.
    if (m_admissionDate.isValid() && m_admissionDate >= relieving) {
        platform::MsgBox(QStringLiteral("Relieving Date Should Be Greater Than Admission Date"));
        return true;
    }
    // A calendar that could not be read has been told: the date is not
    // called future.
    const std::optional<bool> future = students::IsFutureDate(relieving);
    if (!future)
        return std::nullopt;
    if (*future) {
        platform::MsgBox(QStringLiteral("Future Date Cannot Be Given For 'Relieving Date'"));
        return true;
    }
    return false;
}

std::optional<bool> frmMasStudentRelievingMaster::dtpTCDate_Validate()
{
    // With no student loaded, the TC date is taken without any check.
    if (!m_admissionDate.isValid())
        return false;
    const QDate tcDate = dtpTCDate->date();
    if (m_admissionDate >= tcDate) {
        platform::MsgBox(QStringLiteral("TC Date Should Be Greater Than Admission Date"));
        return true;
    }
    // The TC date may fall on the relieving date, but not before it.
    if (tcDate < dtpRelievingDate->date()) {
        platform::MsgBox(QStringLiteral("TC Date Should Not Be Lesser Than Relieving Date"));
        return true;
    }
    const std::optional<bool> future = students::IsFutureDate(tcDate);
    if (!future)
        return std::nullopt;
    if (*future) {
        platform::MsgBox(QStringLiteral("Future Date Cannot Be Given For 'TC Date'"));
        return true;
    }
    return false;
}

bool frmMasStudentRelievingMaster::txtTCNo_Validate()
{
    // A blank TC number is refused here as well as on save.
    if (common::IsBlank(txtTCNo->text())) {
        platform::MsgBox(QString::fromLatin1(students::kTcNumberRequired.refusal));
        return true;
    }
    // A count that cannot be read has been told: the number is kept, not
    // called taken.
    const std::optional<int> clashes = tcNumberCount();
    // An unread count answers true, so the focus stays on the field.
    if (!clashes)
        return true;
    if (*clashes > 0) {
        platform::MsgBox(QString::fromLatin1(students::kTcNumbersApart.refusal));
        return true;
    }
    return false;
}

// ---- Hand-overs -------------------------------------------------------------------------------

void frmMasStudentRelievingMaster::TakeAdmissionNo(const QString &number)
{
    // The number handed in is loaded without the admission number checks, and the focus moves on
    // to the relieving date.
    txtOptionalAdmissionNo->setText(number);
    LoadData();
    dtpRelievingDate->setFocus();
}

void frmMasStudentRelievingMaster::ShowRelievingEntry(long studentCode, const QString &number,
    const QDate &relievingDate, const QString &reason, const QString &tcNo, const QDate &tcDate,
    bool viewOnly)
{
    // Cancel first resets the codes, locks and frames, so nothing of an earlier entry remains; the
    // frames stay disabled until Edit.
    cmdCancel_Click();
    // The picked student is remembered for the relieving and TC number checks of an edit, and the
    // TC number for a delete.
    mlngOldStudentcode = studentCode;
    m_shownTcNo = tcNo;
    txtOptionalAdmissionNo->setText(number);
    LoadData();
    // A stored day the calendar has not shows as no date, never as the date
    // the field showed before.
    screenkit::ShowStoredDate(dtpRelievingDate, relievingDate);
    txtRelievingReason->setText(reason);
    txtTCNo->setText(tcNo);
    screenkit::ShowStoredDate(dtpTCDate, tcDate);
    // Viewing only locks every entry field and turns off New, Save, Edit and Delete; Cancel,
    // Search and Exit stay usable.
    if (viewOnly) {
        dtpRelievingDate->setEnabled(false);
        txtRelievingReason->setReadOnly(true);
        txtTCNo->setReadOnly(true);
        dtpTCDate->setEnabled(false);
        setButtons(false, false, false, false);
        cmdCancel->setFocus();
    } else {
        setButtons(false, false, true, true);
        cmdEdit->setFocus();
    }
}

// ---- Buttons ----------------------------------------------------------------------------------

void frmMasStudentRelievingMaster::cmdNew_Click()
{
    // Each button asks its own privilege letter: N to add, E to edit, X to delete.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setFrames(true);
    setButtons(false, true, false, false);
    // Adding: the relieving and TC number checks do not spare a picked student.
    mblnEditMode = false;
}

void frmMasStudentRelievingMaster::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    setFrames(true);
    setButtons(false, true, false, false);
    mblnEditMode = true;
    cmdSave->setFocus();
}

void frmMasStudentRelievingMaster::cmdSave_Click()
{
    // A refused date stays as it is, selected to be typed again.
    auto refuse = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message);
        if (focus)
            focus->setFocus();
        if (auto *date = qobject_cast<QDateEdit *>(focus))
            date->selectAll();
    };
    if (admissionNo().isEmpty())
        return refuse(QStringLiteral("Enter Admission No."), txtOptionalAdmissionNo);
    // A check that cannot be read (told) stops the save; the entry stays as
    // typed, to be saved again.
    const std::optional<bool> relieved = relievedElsewhere();
    if (!relieved)
        return;
    if (*relieved)
        return refuseAdmissionNo(QString::fromLatin1(students::kStudentRelieved));
    // The entry goes to the student whose number stands in the box, whatever
    // was shown before: a number typed after the last look-up, or one of a
    // student never placed, must not leave the former student in its place.
    LoadData();
    const std::optional<long> typed = typedStudentCode();
    if (!typed)
        return;
    // The student code is taken from the number typed, which also covers a student LoadData found
    // no placement for.
    mlngCurrentStudentCode = *typed;
    const std::optional<bool> missing = AdmissionMissing();
    if (!missing)
        return;
    if (*missing)
        return refuse(
            QStringLiteral("'Student Admission Entry' Not Exists For This Student"), nullptr);
    const std::optional<bool> movedOn = PromotedOrDetained();
    if (!movedOn)
        return;
    if (*movedOn)
        return refuseAdmissionNo(QString::fromLatin1(kMovedOn));
    // Every check is made again here, as the field checks may have been skipped or the data
    // changed since.
    if (screenkit::HoldsNoDate(dtpRelievingDate))
        return refuse(QStringLiteral("Enter Relieving Date"), dtpRelievingDate);
    if (screenkit::HoldsNoDate(dtpTCDate))
        return refuse(QStringLiteral("Enter TC Date"), dtpTCDate);
    const QDate relieving = dtpRelievingDate->date();
    const QDate tcDate = dtpTCDate->date();
    // As in the field check, relieving on the day of admission is refused.
    if (m_admissionDate >= relieving)
        return refuse(QStringLiteral("Relieving Date Should Be Greater Than Admission Date"),
            dtpRelievingDate);
    // A calendar that could not be read has been told, and nothing is
    // saved unchecked.
    const std::optional<bool> relievedLater = students::IsFutureDate(relieving);
    if (!relievedLater)
        return;
    if (*relievedLater)
        return refuse(
            QStringLiteral("Future Date Cannot Be Given For 'Relieving Date'"), dtpRelievingDate);
    if (common::IsBlank(txtTCNo->text()))
        return refuse(QString::fromLatin1(students::kTcNumberRequired.refusal), txtTCNo);
    if (m_admissionDate >= tcDate)
        return refuse(QStringLiteral("TC Date Should Be Greater Than Admission Date"), dtpTCDate);
    const std::optional<bool> tcLater = students::IsFutureDate(tcDate);
    if (!tcLater)
        return;
    if (*tcLater)
        return refuse(QStringLiteral("Future Date Cannot Be Given For 'TC Date'"), dtpTCDate);
    if (tcDate < relieving)
        return refuse(QStringLiteral("TC Date Should Not Be Less Than Relieving Date"), dtpTCDate);
    const auto clashes = tcNumberCount();
    if (!clashes)
        return;
    if (*clashes > 0)
        return refuse(QString::fromLatin1(students::kTcNumbersApart.refusal), txtTCNo);

    // The entry carries both the student now typed and the student it was picked for (0 while
    // adding).
    students::RelievingEntry entry;
    entry.studentCode = mlngCurrentStudentCode;
    entry.pickedStudent = mlngOldStudentcode;
    entry.relievingDate = relieving;
    entry.reason = txtRelievingReason->text().trimmed();
    entry.tcNo = txtTCNo->text().trimmed();
    entry.tcDate = tcDate;
    const common::DbResult result = students::SaveRelieving(entry);
    if (!result) {
        // A save failure keeps the entry on screen as typed, to be saved again.
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    platform::MsgBox(
        mblnEditMode ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    // After a save the screen returns to its starting state.
    cmdCancel_Click();
}

void frmMasStudentRelievingMaster::cmdDelete_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Delete This Entry ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The delete is matched by the student, the TC number shown when the entry was picked, and the
    // current academic year.
    const students::RelievingCancel cancel = students::CancelRelieving(
        mlngCurrentStudentCode, m_shownTcNo, common::gintAcademicYearCode);
    if (cancel.changed) {
        // The entry shown was deleted, changed or moved on elsewhere since it
        // was picked: nothing was blanked, and the entry is no longer shown.
        platform::MsgBox(QString::fromLatin1(kEntryChanged), platform::MsgButtons::OK,
            platform::MsgIcon::Critical);
        cmdCancel_Click();
        return;
    }
    // Any other failure keeps the entry shown.
    if (!cancel.result) {
        screenkit::showDeleteFailure(cancel.result);
        return;
    }
    platform::MsgBox(QStringLiteral("Record Deleted"));
    cmdCancel_Click();
}

void frmMasStudentRelievingMaster::cmdCancel_Click()
{
    screenkit::ClearControls(this);
    ClearDetails();
    // Both student codes and the shown TC number return to empty, so the next entry starts as new.
    mlngCurrentStudentCode = 0;
    mlngOldStudentcode = 0;
    m_shownTcNo.clear();
    setFrames(false);
    setButtons(true, false, false, false);
    cmdNew->setFocus();
    // The locks a view-only entry set are lifted here, so New starts with writable fields.
    dtpRelievingDate->setEnabled(true);
    dtpTCDate->setEnabled(true);
    txtRelievingReason->setReadOnly(false);
    txtTCNo->setReadOnly(false);
}

void frmMasStudentRelievingMaster::cmdSearch_Click()
{
    // Opens the relieving search to pick a stored entry.
    screenkit::ShowChildForm(QStringLiteral("frmMasStudentRelievingSearch"));
}

void frmMasStudentRelievingMaster::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
