/*
 * Runs the backup and restore screen: a radio pair picks the mode, and each mode click makes one
 * path box editable, fills the other with the main database's name and reloads the log grid from
 * the backup log database, which the form reads on its own connection. cmdBackup_Click checks the
 * paths and the privilege. For a restore it also checks the chosen file and the other
 * workstations, takes the school's fingerprint and asks twice. It then closes the main connection,
 * runs RestoreMainDatabase or BackupMainDatabase and appends a log row. Afterwards it reopens the
 * connection and, after a restore, carries the run on with the restored file's state.
 * closeMainConnection and reopenMainConnection come as a pair: the first stops the main window's
 * heartbeat and the second starts it again.
 */
#include "restore/frmUtilBackupRestore.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/ProgramFolder.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/FileDialogs.h"
#include "platform/MessageService.h"
#include "restore/BackupLogStore.h"
#include "restore/DatabaseFileStore.h"
#include "restore/RestoredState.h"
#include "restore/SchoolFingerprintQueries.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace restore {

namespace {

// Given to ChildForm as the form's name; the privilege check uses formName().
const char kFormName[] = "frmUtilBackupRestore";
// The action button shows this caption in backup mode and kRestoreCaption in restore mode; the
// spaces are part of the captions.
const char kBackupCaption[] = " Back      up";
const char kRestoreCaption[] = "  Re Store";
// Shown on the details button while the log grid is hidden; showLog swaps it for "Cancel" while
// the grid shows.
const char kDetailsCaption[] = "Details  >>";
// Column widths are designed in twips and divided by this to get pixels: 600 gives 40 and 7300
// gives 486, since integer division drops the remainder.
constexpr int kTwipsPerPixel = 15;

// Shows an OK box and then puts focus on the box to correct. Callers write `return
// information(...)` from void handlers, which ends the handler there.
void information(const QString &text, QWidget *focus = nullptr)
{
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Information);
    if (focus)
        focus->setFocus();
}

void critical(const QString &text)
{
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

// The main connection is closed around the copy of the file; the main
// window's timer, which would use it, is off for as long. A database on a
// server is no file: its connection stays open, to tell afterwards whether
// the server is still there.
void closeMainConnection()
{
    // The heartbeat stops on both engines; only reopenMainConnection turns it back on.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setHeartbeatEnabled(false);
    if (!restore::MainDatabaseIsAFile())
        return;
    QSqlDatabase db = common::gobjConnection();
    if (db.isOpen())
        db.close();
}

// Whether the server went away meanwhile (stopped, or its network silent):
// then the user has been told so, once, and the run is ending; nothing
// else is said.
bool serverGone()
{
    // A database file never counts as gone; a server counts only when asking it showed the main
    // connection lost.
    if (restore::MainDatabaseIsAFile() || !common::mainConnectionLostOnAsking())
        return false;
    // The message is shown only when mainDatabaseGoneTold reports it not yet said, so the several
    // checks after one loss show it once.
    if (!common::mainDatabaseGoneTold())
        critical(common::mainDatabaseGoneMessage());
    return true;
}

// Three cases. With no valid connection, the main database file is opened anew under the main
// connection's name. A valid but closed connection is reopened and configured. An open one, as on
// a server where closeMainConnection left it open, is kept as it is.
bool reopenMainConnection(QString *error)
{
    bool ok = true;
    QSqlDatabase db = common::gobjConnection();
    if (!db.isValid()) {
        ok = common::openDatabaseFile(QString::fromLatin1(common::kMainConnection),
            common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile)), error);
    } else if (!db.isOpen()) {
        ok = db.open();
        if (!ok && error)
            *error = common::engineMessage(db.lastError());
        // A connection that opens but cannot be configured is closed again, so it is never left
        // open half-set.
        if (ok && !common::configureConnection(db, error)) {
            db.close();
            ok = false;
        }
    }
    // The heartbeat resumes whether or not the reopen worked.
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setHeartbeatEnabled(true);
    return ok;
}

} // namespace

// The log connection's name carries a fresh id, so two instances of the form never share one named
// connection; the destructor closes it.
frmUtilBackupRestore::frmUtilBackupRestore(QWidget *parent)
    : screenkit::ChildForm(QString::fromLatin1(kFormName), parent)
    , m_logConnectionName(
          QStringLiteral("mobjLogConnection-") + QUuid::createUuid().toString(QUuid::Id128))
{
    setWindowTitle(QStringLiteral("Database Backup / Database Restore"));
    setHelpTopic(35);

    buildModeChoice();
    buildPathsFrame();
    buildButtons();
    buildLogFrame();
    layOut();
    setCancelButton(cmdExit);
    setTabOrders();
    connectHandlers();

    // Form_Load
    QString error;
    // The log database is opened before optBackUp_Click runs LoadDetails. When it fails, the form
    // still opens, and the grid only gets its empty row.
    if (!common::openDatabaseFile(m_logConnectionName,
            common::ProgramPath(QString::fromLatin1(common::kBackupDatabaseFile)), &error))
        critical(error);
    // Must be set before optBackUp_Click, which copies it into the source box.
    mstrDatabasePath = restore::MainDatabaseName();
    showLog(false);
    optBackUp->setChecked(true);
    optBackUp_Click();
    screenkit::CenterForm(this);
}

void frmUtilBackupRestore::buildModeChoice()
{
    optBackUp = new QRadioButton(QStringLiteral("Database Backup"), this);
    optBackUp->setObjectName(QStringLiteral("optBackUp"));
    optRecovery = new QRadioButton(QStringLiteral("Database Restore"), this);
    optRecovery->setObjectName(QStringLiteral("optRecovery"));
    cmdDetails = screenkit::makeButton(
        QStringLiteral("cmdDetails"), QString::fromLatin1(kDetailsCaption), this);
}

void frmUtilBackupRestore::buildPathsFrame()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtSourcePath = new QLineEdit(Frame1);
    txtSourcePath->setObjectName(QStringLiteral("txtSourcePath"));
    txtSourcePath->setMaxLength(300);
    txtDestinationPath = new QLineEdit(Frame1);
    txtDestinationPath->setObjectName(QStringLiteral("txtDestinationPath"));
    txtDestinationPath->setMaxLength(300);
    for (QLineEdit *edit : { txtSourcePath, txtDestinationPath }) {
        edit->setMinimumWidth(420);
        // The NoQuotes filter governs what the boxes accept as typed; Form_KeyPress adds no rule
        // of its own.
        screenkit::InstallTextFilter(edit, common::KeyFilter::NoQuotes);
    }
    cmdSourcePath = screenkit::makeButton(
        QStringLiteral("cmdSourcePath"), QStringLiteral("Browse..."), Frame1);
    cmdDestPath
        = screenkit::makeButton(QStringLiteral("cmdDestPath"), QStringLiteral("Browse..."), Frame1);
    auto *label1 = new QLabel(QStringLiteral("Source :"), Frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(txtSourcePath);
    auto *label2 = new QLabel(QStringLiteral("Destination :"), Frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setBuddy(txtDestinationPath);
    auto *paths = new QGridLayout(Frame1);
    paths->addWidget(label1, 0, 0, Qt::AlignRight);
    paths->addWidget(txtSourcePath, 0, 1);
    paths->addWidget(cmdSourcePath, 0, 2);
    paths->addWidget(label2, 1, 0, Qt::AlignRight);
    paths->addWidget(txtDestinationPath, 1, 1);
    paths->addWidget(cmdDestPath, 1, 2);
    paths->setColumnStretch(1, 1);
}

void frmUtilBackupRestore::buildButtons()
{
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    cmdBackup = screenkit::makeButton(
        QStringLiteral("cmdBackup"), QString::fromLatin1(kBackupCaption), Frame3);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame3);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame3);
    auto *buttons = new QHBoxLayout(Frame3);
    buttons->addStretch();
    for (QPushButton *b : { cmdBackup, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
}

void frmUtilBackupRestore::buildLogFrame()
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    msgDetails = new QTableWidget(Frame2);
    msgDetails->setObjectName(QStringLiteral("msgDetails"));
    msgDetails->setColumnCount(3);
    msgDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgDetails->verticalHeader()->setVisible(false);
    msgDetails->setSelectionMode(QAbstractItemView::NoSelection);
    msgDetails->setMinimumHeight(200);
    // Wide enough for its three columns, so the path column is never cut
    // off behind a horizontal scroll bar.
    msgDetails->setWordWrap(false);
    // The number and path columns give (600 + 7300) / 15 = 526 pixels; to that come the date
    // column, the frame on both sides and a vertical scroll bar's width.
    msgDetails->setMinimumWidth((600 + 7300) / kTwipsPerPixel + dateColumnWidth()
        + 2 * msgDetails->frameWidth() + msgDetails->verticalScrollBar()->sizeHint().width());
    screenkit::makeGridReadable(msgDetails);
    auto *log = new QVBoxLayout(Frame2);
    log->addWidget(msgDetails);
}

void frmUtilBackupRestore::layOut()
{
    auto *options = new QHBoxLayout;
    options->addWidget(optBackUp);
    options->addWidget(optRecovery);
    options->addStretch();
    options->addWidget(cmdDetails);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    // A fixed-size layout makes the form follow its content, so showing or hiding the log frame
    // grows or shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(options);
    layout->addWidget(Frame1);
    layout->addWidget(Frame3);
    layout->addWidget(Frame2);
}

void frmUtilBackupRestore::setTabOrders()
{
    setTabOrder(optBackUp, optRecovery);
    setTabOrder(optRecovery, txtSourcePath);
    setTabOrder(txtSourcePath, cmdSourcePath);
    setTabOrder(cmdSourcePath, txtDestinationPath);
    setTabOrder(txtDestinationPath, cmdDestPath);
    setTabOrder(cmdDestPath, cmdBackup);
    setTabOrder(cmdBackup, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    setTabOrder(cmdExit, cmdDetails);
}

void frmUtilBackupRestore::connectHandlers()
{
    connect(optBackUp, &QRadioButton::clicked, this, &frmUtilBackupRestore::optBackUp_Click);
    connect(optRecovery, &QRadioButton::clicked, this, &frmUtilBackupRestore::optRecovery_Click);
    connect(cmdSourcePath, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdSourcePath_Click);
    connect(cmdDestPath, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdDestPath_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdBackup_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdCancel_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdDetails_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUtilBackupRestore::cmdExit_Click);
}

frmUtilBackupRestore::~frmUtilBackupRestore()
{
    common::closeDatabase(m_logConnectionName);
}

QSqlDatabase frmUtilBackupRestore::logConnection() const
{
    return QSqlDatabase::database(m_logConnectionName, false);
}

bool frmUtilBackupRestore::isRestoreMode() const
{
    return optRecovery->isChecked();
}

bool frmUtilBackupRestore::isLogShown() const
{
    return !Frame2->isHidden();
}

// Enter moves to the next field; what EnterMovesToNextField returns is handed back as the key's
// handling.
bool frmUtilBackupRestore::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // A path is free text: a folder may well be "St Mary's"; the boxes' own
    // rule refuses the double quote alone.
    return EnterMovesToNextField(control, event);
}

// ---- Modes and the log --------------------------------------------------------------

void frmUtilBackupRestore::optBackUp_Click()
{
    // Runs with optBackUp already checked, so LoadDetails reads the backup log. The source is the
    // main database, read-only, and the destination is cleared for the user to give.
    msgDetails->setHorizontalHeaderLabels({ QStringLiteral("Sl.No "),
        QStringLiteral("Date           "), QStringLiteral("Destination Path") });
    LoadDetails();
    cmdBackup->setText(QString::fromLatin1(kBackupCaption));
    txtSourcePath->setText(mstrDatabasePath);
    txtSourcePath->setReadOnly(true);
    cmdSourcePath->setEnabled(false);
    txtDestinationPath->clear();
    txtDestinationPath->setReadOnly(false);
    cmdDestPath->setEnabled(true);
}

void frmUtilBackupRestore::optRecovery_Click()
{
    msgDetails->setHorizontalHeaderLabels({ QStringLiteral("Sl.No "),
        QStringLiteral("Date           "), QStringLiteral("Source Path") });
    // optRecovery is checked by now, so LoadDetails reads the restore log; the roles of the two
    // boxes swap.
    LoadDetails();
    cmdBackup->setText(QString::fromLatin1(kRestoreCaption));
    txtSourcePath->clear();
    txtSourcePath->setReadOnly(false);
    cmdSourcePath->setEnabled(true);
    txtDestinationPath->setText(mstrDatabasePath);
    txtDestinationPath->setReadOnly(true);
    cmdDestPath->setEnabled(false);
}

void frmUtilBackupRestore::LoadDetails()
{
    // Rows are cleared and widths reset on every load, so a mode switch never mixes the two logs.
    msgDetails->setRowCount(0);
    msgDetails->setColumnWidth(0, 600 / kTwipsPerPixel);
    msgDetails->setColumnWidth(1, dateColumnWidth());
    msgDetails->setColumnWidth(2, 7300 / kTwipsPerPixel);
    QSqlDatabase db = logConnection();
    if (db.isOpen()) {
        QSqlQuery query(db);
        common::dialect::readOnce(query);
        // Ordered by code, but the first column numbers rows by position: codes 3, 7 and 9 show as
        // 1, 2 and 3.
        const bool ok = query.exec(isRestoreMode()
                ? QStringLiteral(
                    "SELECT RestoreCode, RestorePath, RestoreDate FROM RestoreDatabase "
                    "ORDER BY RestoreCode")
                : QStringLiteral("SELECT BackupCode, BackupPath, BackupDate FROM BackupDatabase "
                                 "ORDER BY BackupCode"));
        if (!ok)
            critical(common::engineMessage(query.lastError()));
        // A failed exec has already shown its message, so it counts as read to avoid a second one.
        const common::DbResult read = !ok ? common::DbResult::ok() : common::readRows(query, [&] {
            const int row = msgDetails->rowCount();
            msgDetails->insertRow(row);
            auto *number = new QTableWidgetItem(QString::number(row + 1));
            number->setTextAlignment(Qt::AlignCenter);
            auto *date = new QTableWidgetItem(common::DisplayDate(common::DayOf(query.value(2))));
            date->setTextAlignment(Qt::AlignCenter);
            msgDetails->setItem(row, 0, number);
            msgDetails->setItem(row, 1, date);
            msgDetails->setItem(row, 2, new QTableWidgetItem(query.value(1).toString()));
        });
        // A read cut short removes the rows shown so far rather than leave a partial log.
        if (!read) {
            msgDetails->setRowCount(0);
            critical(read.error());
        }
    }
    // The grid always ends with an empty row.
    msgDetails->insertRow(msgDetails->rowCount());
}

// At least its designed width, and never narrower than a date in its
// widest month, which would otherwise wrap onto a second line.
int frmUtilBackupRestore::dateColumnWidth() const
{
    // The sample text is measured in the grid's own font with 16 pixels of padding: text measuring
    // 70 gives max(83, 86) = 86, while 60 gives the designed 83.
    const int text = msgDetails->fontMetrics().horizontalAdvance(QStringLiteral("28/May/2026"));
    return qMax(1250 / kTwipsPerPixel, text + 16);
}

void frmUtilBackupRestore::showLog(bool shown)
{
    Frame2->setVisible(shown);
    cmdDetails->setText(shown ? QStringLiteral("Cancel") : QString::fromLatin1(kDetailsCaption));
    adjustSize();
    // The subwindow frame is resized too; otherwise it would keep its old size around the resized
    // form.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->adjustSize();
}

void frmUtilBackupRestore::cmdDetails_Click()
{
    showLog(!isLogShown());
}

// ---- Browse ---------------------------------------------------------------------------------

void frmUtilBackupRestore::cmdSourcePath_Click()
{
    // The dialog lists only files ending in the backup suffix; the chosen path is shown with the
    // platform's separators.
    const QString filter = QStringLiteral("*") + restore::BackupSuffix();
    txtSourcePath->setText(QDir::toNativeSeparators(
        platform::fileDialogs().openFileName(this, windowTitle(), txtSourcePath->text(), filter)));
}

void frmUtilBackupRestore::cmdDestPath_Click()
{
    const QString filter = QStringLiteral("*") + restore::BackupSuffix();
    txtDestinationPath->setText(QDir::toNativeSeparators(platform::fileDialogs().saveFileName(
        this, windowTitle(), txtDestinationPath->text(), filter)));
}

// ---- The operation ------------------------------------------------------------------------------

void frmUtilBackupRestore::cmdBackup_Click()
{
    const bool restore = isRestoreMode();
    // Both modes need the "D" right; only the refusal's wording differs, "R" for restore and "B"
    // for backup.
    if (!common::CheckPrivilege(formName(), QStringLiteral("D"))) {
        information(common::PrivilegeRefusal(restore ? QStringLiteral("R") : QStringLiteral("B")));
        return;
    }
    // Every open screen shows rows of the file a restore replaces.
    if (restore && screenkit::CheckOtherFormsOpen(this)) {
        information(QStringLiteral("You Cannot Restore The Database When Other Forms Are Opened. "
                                   "First Close Other Forms"));
        return;
    }
    const QString source = txtSourcePath->text().trimmed();
    const QString destination = txtDestinationPath->text().trimmed();
    const QString suffix = restore::BackupSuffix();
    const QString suffixMessage
        = QStringLiteral("Give File Name With %1 As Its Suffix").arg(suffix);
    // A main database on a server is no file: the box that names it is
    // neither a path to check nor a file to compare with.
    const bool sourceIsFile = restore || restore::MainDatabaseIsAFile();
    const bool destinationIsFile = !restore || restore::MainDatabaseIsAFile();
    // The checks run in a fixed order, and the first one failing ends the click with focus on its
    // box.
    if (source.isEmpty())
        return information(QStringLiteral("Enter Source Path"), txtSourcePath);
    if (destination.isEmpty())
        return information(QStringLiteral("Enter Destination Path"), txtDestinationPath);
    if (sourceIsFile && !source.endsWith(suffix))
        return information(suffixMessage, txtSourcePath);
    if (!restore && !destination.endsWith(suffix))
        return information(suffixMessage, txtDestinationPath);
    // However the path is spelled: "./Scorelens.db", a link to it.
    if (source == destination
        || (sourceIsFile && destinationIsFile && restore::IsSameFile(source, destination)))
        return information(
            QStringLiteral("Source And Destination Paths Should Not Be Same"), txtSourcePath);
    // A backup over one of the program's own files (the backup log, the
    // help texts, the safety copy of a restore) would destroy it for good.
    if (!restore && restore::IsProgramFile(destination))
        return information(QStringLiteral("The Destination Is One Of The Program's Own Files. "
                                          "Give A Different File Name"),
            txtDestinationPath);
    // Checked last, after the suffix and sameness checks, so a missing file is reported only for a
    // path otherwise well formed.
    if (sourceIsFile && !QFileInfo(source).isFile())
        return information(QStringLiteral("Enter Source File Path Correctly"), txtSourcePath);

    bool replacing = false;
    // Only a backup can overwrite a file here; a restore's destination is the main database.
    if (!restore && QFileInfo::exists(destination)) {
        const platform::MsgAnswer answer = platform::MsgBox(
            QStringLiteral("File With The Given Name Already Exists\n"
                           "Do You Want To Replace The Existing File ?\n"
                           "For Replacing, Click 'YES' Else Click 'NO' To Give Different Name"),
            platform::MsgButtons::YesNoCancel, platform::MsgIcon::Information);
        // No opens the save dialog and then ends the click, so the user presses the button again
        // with the new name; Cancel just ends it.
        if (answer == platform::MsgAnswer::No)
            cmdDestPath_Click();
        if (answer != platform::MsgAnswer::Yes)
            return;
        replacing = true;
    }
    // The school as it stands when the user is asked: a restore replaces
    // that school, never one saved into since.
    QString asked;
    if (restore) {
        // The whole file is read and checked before the user is asked.
        const QString refusal = restore::RestoreRefusal(source);
        if (!refusal.isEmpty()) {
            // A refusal caused by the server going away is not shown; the server-gone message
            // already covers it.
            if (serverGone())
                return;
            critical(refusal);
            return;
        }
        // The restored file takes the live file's place under every copy;
        // asked again inside the replacement, for a copy started meanwhile.
        if (screenkit::RefuseWhileOthersPresent())
            return;
        QString error;
        // Taken before the confirmation, so SchoolStillAsAsked inside the restore can detect a
        // save made while the question was open. An empty result means the read failed and `error`
        // says why.
        asked = restore::SchoolFingerprint(common::gobjConnection(), &error);
        if (asked.isEmpty()) {
            if (!serverGone())
                critical(error);
            return;
        }
        if (platform::MsgBox(
                QStringLiteral("This Operation Will Delete Your Current Database And Restore The "
                               "Selected One\n"
                               "This Operation Cannot Be RolledBack\n"
                               "For Restoring Click 'YES' Else Click 'NO' To Cancel This "
                               "Operation"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes)
            return;
        replacing = true;
    }

    // The connection closes before the final question; when the user cancels it, control falls
    // through to the reopen below.
    closeMainConnection();
    bool restored = false;
    // A backup to a new file has replacing false and skips this second question.
    if (!replacing
        || platform::MsgBox(QStringLiteral("Old Database Will Be Lost"),
               platform::MsgButtons::OKCancel, platform::MsgIcon::Information)
            == platform::MsgAnswer::OK) {
        // A restore keeps the file it replaces beside it, the only way back.
        QStringList cleaned;
        const common::DbResult result = restore
            ? restore::RestoreMainDatabase(source, asked, &cleaned)
            : restore::BackupMainDatabase(destination);
        // A failure returns before the log row, so the log lists only copies that were made.
        if (!result) {
            if (serverGone())
                return;
            // A copy started since the question: refused as at the start.
            if (restore
                && (common::IsStillOpenMessage(result.error()) || result.isChangedMeanwhile()))
                information(result.error());
            else
                critical(!restore && restore::IsBadFileName(destination)
                        ? QStringLiteral("Invalid File Name")
                        : result.error());
            QString error;
            // The connection is reopened on failure too, except when the server is gone, where the
            // run is ending.
            if (!reopenMainConnection(&error))
                critical(error);
            return;
        }
        // Set only by a successful restore; it decides below whether the run carries on with the
        // restored file.
        restored = restore;
        // The clerk learns which rows hold other texts than the backup's.
        if (!cleaned.isEmpty())
            information(QString::fromLatin1(restore::kCleanedTextsMessage)
                + cleaned.join(QLatin1Char('\n')));
        information(restore ? QStringLiteral("Database Restore Completed")
                            : QStringLiteral("Database Backup Completed"));
        // The copy stands even when its log row cannot be written.
        const common::DbResult logged = restore::AppendBackupLogRow(
            logConnection(), restore, restore ? source : destination, QDate::currentDate());
        if (!logged)
            critical(logged.error());
    }
    // Checked again after success: the server may have gone during the copy.
    if (serverGone())
        return;
    QString error;
    if (!reopenMainConnection(&error)) {
        critical(error);
        return;
    }
    // A false result means the form has unloaded itself and the login window is back, so the grid
    // is not reloaded.
    if (restored && !carryOnWithRestoredFile())
        return;
    LoadDetails();
}

// The run goes on with what the restored file holds: its year, working date
// and options, and the login only while the file still has it; a login the
// file no longer has goes back to the login window.
bool frmUtilBackupRestore::carryOnWithRestoredFile()
{
    // Each step's error is shown, and the next step still runs.
    QString error;
    if (!restore::ReloadRunTimeState(&error))
        critical(error);
    error.clear();
    // Presence and error come back apart: a failed check gives an error, and when `present` is
    // false it also leads back to the login window.
    const bool present = restore::LoginStillPresent(&error);
    if (!error.isEmpty())
        critical(error);
    if (present) {
        error.clear();
        if (!restore::RegrantMenus(&error))
            critical(error);
        return true;
    }
    // The form unloads before the background refreshes and the login window returns.
    Unload();
    screenkit::RefreshBackground();
    restore::ReturnToLogin();
    return false;
}

void frmUtilBackupRestore::cmdCancel_Click()
{
    // Clears both boxes before going back to backup mode; optBackUp_Click then refills the source
    // with the main database's name.
    txtSourcePath->clear();
    txtDestinationPath->clear();
    optBackUp->setChecked(true);
    optBackUp_Click();
}

void frmUtilBackupRestore::cmdExit_Click()
{
    // Closing goes through ExitForm.
    ExitForm();
}

} // namespace restore
