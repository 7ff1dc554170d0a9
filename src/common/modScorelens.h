#pragma once

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace common {

// The run-time state of the program and the common procedures every screen
// uses. One process, one thread: these are plain process-wide values, loaded
// from the database at start-up and kept in step by the screens that change
// the rows behind them.

// The two connections that live for the whole run.
QSqlDatabase gobjConnection();
QSqlDatabase gobjTempConnection();

// Current academic year.
extern int gintAcademicYearCode;
extern int gintYearFrom;
extern int gintYearTo;
extern QDate gdtFromDate;
extern QDate gdtToDate;
extern bool gblnYearExists;

// Working date.
extern QDate gdtApplicationDate;
extern bool gblnApplicationDateExists;
// The date a date field starts from: the working date, or the computer's
// while none is loaded (before the first academic year has its calendar).
QDate WorkingDateOrToday();

extern bool gblnSchoolExists;
extern bool gblnExclusiveScreenOpen;

// Logged-in user. The password is never kept as typed: the unlock compares
// against a keyed hash of what was typed at the login (see common/Passwords.h).
extern int gintUserCode;
extern int gintPrivilegeUserCode;
extern QString gstrUserName;
extern QString gstrLoginId;
extern QByteArray gbytLoginPasswordHash;

// Result of the last privilege check.
extern bool gblnPrivilegeOK;
extern QString gstrPrivilegeMessage;

// Options.
extern bool gblnConfirmExit;
extern bool gblnAutoAdmissionNo;
extern bool gblnFractionMarks;
extern bool gblnRoundedMarks;
extern QString gvarDateOfBirthSetting; // "dd/MMM/yyyy" or empty
extern QString gstrGenderOption; // "M", "F", "A" or empty

extern QString gstrMainCaption;
extern long glngHelpTopic;
extern bool gblnAdmissionSearchForRelieving;

// Header lines of the Excel exports and of the text reports.
extern QString gstrHeaderSchoolName;
extern QString gstrHeaderAddress;
extern QString gstrHeaderCityLine;
extern QString gstrPrintSchoolName;
extern QString gstrPrintAddress;
extern QString gstrPrintCityLine;

extern QString gstrTempFolder;

// Back to the values of a fresh start (tests use it between cases).
void ResetRuntimeState();

// ---- Database connections ---------------------------------------------

// Opens the main and the scratch connections on the files in the program
// folder (the scratch connection's working tables are this copy's own, see
// common::openScratchDatabase). A main file made by an earlier build is
// brought up to date first (common::upgradeMainDatabase); one that cannot be
// is closed again. On failure `error` holds the engine's message; a connection that
// did open stays open (a later attempt reopens it).
bool OpenDatabase(QString *error = nullptr, bool *serverUnusable = nullptr);
void CloseDatabases();

// ---- Loaders ------------------------------------------------------------
// They run on the main connection and return false with the engine's message
// on a database error; a missing row is no error.

bool LoadAcademicYear(QString *error = nullptr);
bool RefreshAcademicYear(QString *error = nullptr);
bool LoadApplicationDate(int academicYearCode, QString *error = nullptr);
bool LoadOptions(QString *error = nullptr);
bool LoadOptionFlags(QString *error = nullptr);
bool LoadSchoolMaster(QString *error = nullptr);
bool LoadSchoolDetails(QString *error = nullptr);

// Reads the loaders share with the sign-in and the working-date screens, on
// the main connection, each as it ran: an engine error stays on the query.

// The last day opened in the working-date calendar (one row, NULL while none
// is); with a span, the last one from `from` to `to`, both included.
QSqlQuery ReadLastWorkingDay();
QSqlQuery ReadLastWorkingDay(const QDate &from, const QDate &to);

// A row while any login is stored; while none is, a new installation's
// sign-in lets anyone in, holding every right.
QSqlQuery ReadAnyLogin();

// ---- Privileges -----------------------------------------------------------

// Whether the logged-in user holds `letter` on the screen `formName`; always
// true while no login exists. Sets gstrPrivilegeMessage on a refusal.
bool CheckPrivilege(const QString &formName, const QString &letter);
// What CheckPrivilege says when a right of `letter` is refused (empty for a
// letter it has no words of its own for).
QString PrivilegeRefusal(const QString &letter);

// ---- Codes --------------------------------------------------------------

// Next code of a table: the largest stored code plus one (1 when empty),
// optionally within one academic year (year > 0). Table and column are
// program constants, never user input; a trailing " where " on the table is
// accepted. Returns nullopt with the engine's message on an error.
std::optional<int> GenerateCode(
    const QString &table, const QString &column, int academicYear = 0, QString *error = nullptr);

// ---- Key filters and field helpers ----------------------------------------

int NumericKeyPress(int keyAscii);
int DecimalKeyPress(int keyAscii);
int AlphaKeyPress(int keyAscii);
int AlphaNumericKeyPress(int keyAscii);

enum class KeyFilter { Numeric, Decimal, Alpha, AlphaNumeric, NoQuotes };

// The leading number of a text, 0 when there is none.
double LeadingNumber(const QString &text);

// A plain number: no trailing zeros ("100", "999.99").
QString PlainNumber(double value);

// ---- Engine refusals ----------------------------------------------------------

inline const char kUsedByOtherScreens[]
    = "This Data Is Already Used By Other Screen(s).\nYou Cannot Delete This Data.";
inline const char kMasterDataDeleted[]
    = "Selected Master Data Is Deleted.\nYou Cannot Save This Data.";

// ---- Temporary folder and embedded resources --------------------------------

// This running copy's own folder, Temp/<workstation>-<pid> in the program
// folder: what the copy writes there goes with it, at its Close or, when it
// was killed, at the next start.
QString OwnTempFolderPath();
// Makes this running copy's own folder new and sets gstrTempFolder to it.
// Other copies' folders stay, except those this workstation's copies left
// when they ended without their Close.
bool CreateTempFolder(QString *error = nullptr);
bool ExtractResourceFile(
    int number, const QString &folder, const QString &extension, QString *error = nullptr);
bool DeleteTempFolder();

} // namespace common
