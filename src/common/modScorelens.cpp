/*
 * Holds the program-wide runtime state and the steps that fill it from the main database: opening
 * and closing the connections, reading the academic year, working date, options and school lines,
 * checking a user's rights, and making new codes. The Load functions each fill one group of
 * globals and report only whether their query ran. ResetRuntimeState returns every global to its
 * start value. The rest serves screens: key filters, number parsing, and this copy's own folder
 * under Temp, made at start-up and removed by DeleteTempFolder.
 */
#include "common/modScorelens.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/ProgramFolder.h"
#include "common/Resources.h"
#include "common/Workstations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace common {

// Program-wide state shared by every screen. Each group is filled by one Load function below, and
// a Load that finds no row leaves some of its group as it was.
int gintAcademicYearCode = 0;
int gintYearFrom = 0;
int gintYearTo = 0;
QDate gdtFromDate;
QDate gdtToDate;
bool gblnYearExists = false;
QDate gdtApplicationDate;
bool gblnApplicationDateExists = false;
bool gblnSchoolExists = false;
bool gblnExclusiveScreenOpen = false;
int gintUserCode = 0;
int gintPrivilegeUserCode = 0;
QString gstrUserName;
QString gstrLoginId;
QByteArray gbytLoginPasswordHash;
bool gblnPrivilegeOK = false;
QString gstrPrivilegeMessage;
bool gblnConfirmExit = false;
bool gblnAutoAdmissionNo = false;
bool gblnFractionMarks = false;
bool gblnRoundedMarks = false;
QString gvarDateOfBirthSetting;
QString gstrGenderOption;
QString gstrMainCaption;
long glngHelpTopic = 0;
bool gblnAdmissionSearchForRelieving = false;
QString gstrHeaderSchoolName;
QString gstrHeaderAddress;
QString gstrHeaderCityLine;
QString gstrPrintSchoolName;
QString gstrPrintAddress;
QString gstrPrintCityLine;
QString gstrTempFolder;

// gdtApplicationDate is used whenever it holds a valid date, even when gblnApplicationDateExists
// is false.
QDate WorkingDateOrToday()
{
    return gdtApplicationDate.isValid() ? gdtApplicationDate : QDate::currentDate();
}

// Every global defined above must appear here; one left out keeps its value across a reset.
void ResetRuntimeState()
{
    gintAcademicYearCode = gintYearFrom = gintYearTo = 0;
    gdtFromDate = gdtToDate = gdtApplicationDate = QDate();
    gblnYearExists = gblnApplicationDateExists = gblnSchoolExists = false;
    gblnExclusiveScreenOpen = false;
    gintUserCode = gintPrivilegeUserCode = 0;
    gstrUserName.clear();
    gstrLoginId.clear();
    gbytLoginPasswordHash.clear();
    gblnPrivilegeOK = false;
    gstrPrivilegeMessage.clear();
    gblnConfirmExit = gblnAutoAdmissionNo = gblnFractionMarks = gblnRoundedMarks = false;
    gvarDateOfBirthSetting.clear();
    gstrGenderOption.clear();
    gstrMainCaption.clear();
    glngHelpTopic = 0;
    gblnAdmissionSearchForRelieving = false;
    gstrHeaderSchoolName.clear();
    gstrHeaderAddress.clear();
    gstrHeaderCityLine.clear();
    gstrPrintSchoolName.clear();
    gstrPrintAddress.clear();
    gstrPrintCityLine.clear();
    gstrTempFolder.clear();
}

// The false argument looks the connection up without opening it. Before OpenDatabase has added it,
// the handle is invalid.
QSqlDatabase gobjConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(common::kMainConnection), false);
}

QSqlDatabase gobjTempConnection()
{
    return QSqlDatabase::database(QString::fromLatin1(common::kTempConnection), false);
}

// The order is main database, upgrade, scratch database. serverUnusable is set only when opening
// the main database fails, and then takes what openMainDatabase reported through onServer.
bool OpenDatabase(QString *error, bool *serverUnusable)
{
    using namespace common;
    bool onServer = false;
    if (serverUnusable)
        *serverUnusable = false;
    if (!openMainDatabase(QString::fromLatin1(kMainConnection), error, &onServer)) {
        if (serverUnusable)
            *serverUnusable = onServer;
        return false;
    }
    // Before anything reads the running copies' tables.
    if (!upgradeMainDatabase(gobjConnection(), error)) {
        closeDatabase(QString::fromLatin1(kMainConnection));
        return false;
    }
    return openScratchDatabase(QString::fromLatin1(kTempConnection),
        ProgramPath(QString::fromLatin1(kTempDatabaseFile)), error);
}

void CloseDatabases()
{
    common::closeDatabase(QString::fromLatin1(common::kMainConnection));
    common::closeDatabase(QString::fromLatin1(common::kTempConnection));
}

namespace {

// Returns false so that a caller can end with `return fail(query, error)`. The message is written
// only when error is given.
bool fail(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = common::engineMessage(common::statementError(query));
    return false;
}

// Reads the current academic year; true when a row was found.
bool readActiveYear(bool *found, QString *error)
{
    // The result tells only whether the query ran; *found tells whether an active year exists.
    // When several rows carry Status 'Y', only the first one read is used.
    QSqlQuery query(gobjConnection());
    if (!query.exec(QStringLiteral("SELECT AcademicYearCode, Yearfrom, yearTo, FromDate, ToDate "
                                   "FROM AcademicYearSetup WHERE Status = 'Y'")))
        return fail(query, error);
    *found = query.next();
    // With no active year, only gblnYearExists changes; the code, years and dates keep their
    // earlier values.
    if (!*found) {
        gblnYearExists = false;
        return true;
    }
    gintAcademicYearCode = query.value(0).toInt();
    gintYearFrom = query.value(1).toInt();
    gintYearTo = query.value(2).toInt();
    gdtFromDate = common::DayOf(query.value(3));
    gdtToDate = common::DayOf(query.value(4));
    gblnYearExists = true;
    return true;
}

// "Y" sets, "N" clears, anything else leaves the flag; for the mark flags an
// empty or null value also clears.
void readFlag(const QVariant &value, bool &flag, bool emptyClears)
{
    // A null value is read as empty. The comparison is case-sensitive, so "y" leaves the flag as
    // it was.
    const QString text = value.isNull() ? QString() : value.toString();
    if (text == QLatin1String("Y"))
        flag = true;
    else if (text == QLatin1String("N") || (emptyClears && text.isEmpty()))
        flag = false;
}

} // namespace

// found is dropped, so true here may still mean no active year (see gblnYearExists).
bool LoadAcademicYear(QString *error)
{
    bool found = false;
    return readActiveYear(&found, error);
}

// Like LoadAcademicYear, but finding a year also sets gblnApplicationDateExists. This function
// never clears that flag.
bool RefreshAcademicYear(QString *error)
{
    bool found = false;
    if (!readActiveYear(&found, error))
        return false;
    if (found)
        gblnApplicationDateExists = true;
    return true;
}

// The caller checks lastError() and then next(). MAX over an empty table still yields one row,
// whose value is null.
QSqlQuery ReadLastWorkingDay()
{
    QSqlQuery query(gobjConnection());
    common::dialect::readOnce(query);
    query.exec(QStringLiteral("SELECT MAX(ApplicationDate) FROM ApplicationDate"));
    return query;
}

// Both bounds go through StoredDate so that they compare the way stored dates do, and BETWEEN
// includes both ends.
QSqlQuery ReadLastWorkingDay(const QDate &from, const QDate &to)
{
    QSqlQuery query(gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT MAX(ApplicationDate) AS LastDate FROM ApplicationDate "
                                 "WHERE ApplicationDate BETWEEN :from AND :to"));
    query.bindValue(QStringLiteral(":from"), common::StoredDate(from));
    query.bindValue(QStringLiteral(":to"), common::StoredDate(to));
    query.exec();
    return query;
}

// At most one row: CheckPrivilege uses it only to learn whether any login exists.
QSqlQuery ReadAnyLogin()
{
    QSqlQuery query(gobjConnection());
    common::dialect::readOnce(query);
    query.exec(QStringLiteral("SELECT 1 FROM UserPrivilegeMaster LIMIT 1"));
    return query;
}

// Without a year row matching academicYearCode, both bounds stay at the same day, so only a date
// stored as that day can be found.
bool LoadApplicationDate(int academicYearCode, QString *error)
{
    QSqlQuery query(gobjConnection());
    query.prepare(QStringLiteral(
        "SELECT FromDate, ToDate FROM AcademicYearSetup WHERE AcademicYearCode = :code"));
    query.bindValue(QStringLiteral(":code"), academicYearCode);
    if (!query.exec())
        return fail(query, error);
    QDate from(1899, 12, 30);
    QDate to(1899, 12, 30);
    if (query.next()) {
        from = common::DayOf(query.value(0));
        to = common::DayOf(query.value(1));
    }
    // Releases the first result before the second query runs on the same connection.
    query.finish();

    QSqlQuery last = ReadLastWorkingDay(from, to);
    if (last.lastError().isValid())
        return fail(last, error);
    // When no date falls in the range, MAX gives null: the flag is cleared, but gdtApplicationDate
    // keeps its earlier value, which WorkingDateOrToday still returns.
    if (last.next() && !last.value(0).isNull()) {
        gdtApplicationDate = common::DayOf(last.value(0));
        gblnApplicationDateExists = true;
    } else {
        gblnApplicationDateExists = false;
    }
    return true;
}

// Only the first Options row is read. With no row, both settings are cleared.
bool LoadOptions(QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!query.exec(QStringLiteral("SELECT DateOfBirthSetting, GenderOption FROM Options")))
        return fail(query, error);
    if (!query.next()) {
        gstrGenderOption.clear();
        gvarDateOfBirthSetting.clear();
        return true;
    }
    // The birth date setting is kept as display text; a stored value that DayOf cannot read as a
    // date gives an empty setting.
    const QDate birth = common::DayOf(query.value(0));
    gvarDateOfBirthSetting = birth.isValid() ? common::DisplayDate(birth) : QString();
    gstrGenderOption = query.value(1).isNull() ? QString() : query.value(1).toString();
    return true;
}

// With no Options row, all four flags keep their values. PromptOnExit and AutoAdmissionNo also
// keep theirs on an empty value, while the two mark flags clear.
bool LoadOptionFlags(QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!query.exec(QStringLiteral(
            "SELECT PromptOnExit, AutoAdmissionNo, FractionMarks, RoundedMarks FROM Options")))
        return fail(query, error);
    if (query.next()) {
        readFlag(query.value(0), gblnConfirmExit, false);
        readFlag(query.value(1), gblnAutoAdmissionNo, false);
        readFlag(query.value(2), gblnFractionMarks, true);
        readFlag(query.value(3), gblnRoundedMarks, true);
    }
    return true;
}

// The inner joins drop a school whose city or state row is missing: then gblnSchoolExists is false
// and the header lines are left as they were.
bool LoadSchoolMaster(QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!query.exec(QStringLiteral(
            "SELECT a.SchoolName, a.SAddress1, a.SAddress2, b.CityName, a.CPinCode, c.StateName "
            "FROM SchoolMaster a, CityMaster b, StateMaster c "
            "WHERE b.CityCode = a.CCityCode AND c.StateCode = b.StateCode")))
        return fail(query, error);
    if (!query.next()) {
        gblnSchoolExists = false;
        return true;
    }
    gblnSchoolExists = true;
    gstrHeaderSchoolName = query.value(0).toString();
    gstrHeaderAddress = query.value(1).toString();
    // A non-null but empty Address2 still adds the comma.
    if (!query.value(2).isNull())
        gstrHeaderAddress += QLatin1Char(',') + query.value(2).toString();
    // City, state and pin code: "Town", "State" and "123456" give "Town,State - 123456".
    gstrHeaderCityLine = query.value(3).toString() + QLatin1Char(',') + query.value(5).toString()
        + QStringLiteral(" - ") + query.value(4).toString();
    return true;
}

// Fills the printed lines from SchoolSetUp; with no row, they stay as they were.
bool LoadSchoolDetails(QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!query.exec(QStringLiteral("SELECT a.SchoolName, a.Address1, a.Address2, b.CityName, "
                                   "a.PinCode FROM SchoolSetUp a, CityMaster b "
                                   "WHERE a.CityCode = b.CityCode")))
        return fail(query, error);
    if (query.next()) {
        gstrPrintSchoolName = query.value(0).toString();
        // The comma is always added, so an empty Address2 gives "Line one,". The city line reads
        // "Town-123456".
        gstrPrintAddress = query.value(1).toString() + QLatin1Char(',') + query.value(2).toString();
        gstrPrintCityLine
            = query.value(3).toString() + QLatin1Char('-') + query.value(4).toString();
    }
    return true;
}

// The form name is matched without regard to case, the letter exactly, and the user is
// gintPrivilegeUserCode. gstrPrivilegeMessage is written only on a refusal or an error.
bool CheckPrivilege(const QString &formName, const QString &letter)
{
    QSqlQuery logins = ReadAnyLogin();
    // A database error counts as a refusal: a right is never granted by a failure.
    if (logins.lastError().isValid()) {
        gstrPrivilegeMessage = common::engineMessage(logins.lastError());
        return false;
    }
    // Until any login has been set up, every right is granted.
    if (!logins.next())
        return true;

    QSqlQuery rights(gobjConnection());
    common::dialect::readOnce(rights);
    rights.prepare(QStringLiteral("SELECT 1 FROM UserPrivilegeDetails "
                                  "WHERE upper(FormName) = upper(:form) AND ButtonName = :letter "
                                  "AND UserCode = :user"));
    rights.bindValue(QStringLiteral(":form"), formName);
    rights.bindValue(QStringLiteral(":letter"), letter);
    rights.bindValue(QStringLiteral(":user"), gintPrivilegeUserCode);
    if (!rights.exec()) {
        gstrPrivilegeMessage = common::engineMessage(rights.lastError());
        return false;
    }
    if (rights.next())
        return true;
    // A letter without refusal text leaves the previous gstrPrivilegeMessage in place.
    const QString refusal = PrivilegeRefusal(letter);
    if (!refusal.isEmpty())
        gstrPrivilegeMessage = refusal;
    return false;
}

// Letters are matched case-sensitively; "A" and "M" share one text, and an unknown letter gives an
// empty string.
QString PrivilegeRefusal(const QString &letter)
{
    static const struct
    {
        const char *letter;
        const char *text;
    } refusals[] = {
        { "N", "You Have No Privilege To Create New Entry" },
        { "E", "You Have No Privilege To Modify This Entry" },
        { "X", "You Have No Privilege To Delete" },
        { "P", "You Have No Privilege To Export This Report" },
        { "S", "You Have No Privilege To Change The Academic Year" },
        { "A", "You Have No Privilege To Modify Application Date" },
        { "M", "You Have No Privilege To Modify Application Date" },
        { "B", "You Have No Privilege To Take Database Backup" },
        { "R", "You Have No Privilege To Restore Database" },
        { "C", "You Have No Privilege To Change" },
    };
    for (const auto &refusal : refusals)
        if (letter == QLatin1String(refusal.letter))
            return QString::fromLatin1(refusal.text);
    return QString();
}

// The new code is the column's maximum plus one (41 gives 42), or 1 when no row has a value. An
// academicYear of 0 or less takes the maximum over the whole table, and a larger one only over
// that year's rows.
std::optional<int> GenerateCode(
    const QString &table, const QString &column, int academicYear, QString *error)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression trailingWhere(
        QStringLiteral("\\s+where\\s*$"), QRegularExpression::CaseInsensitiveOption);
    QString tableName = table;
    // A table passed with a trailing "where" is accepted: "Students where " becomes "Students".
    tableName.remove(trailingWhere);
    tableName = tableName.trimmed();
    // Both names are written into the SQL text and only the year is bound, so each must be a plain
    // identifier.
    if (!identifier.match(tableName).hasMatch() || !identifier.match(column).hasMatch()) {
        if (error)
            *error = QStringLiteral("Invalid table or column name for a new code.");
        return std::nullopt;
    }

    QString sql = QStringLiteral("SELECT MAX(%1) AS MaxNo FROM %2").arg(column, tableName);
    if (academicYear > 0)
        sql += QStringLiteral(" WHERE AcademicYearCode = :year");
    QSqlQuery query(gobjConnection());
    query.prepare(sql);
    if (academicYear > 0)
        query.bindValue(QStringLiteral(":year"), academicYear);
    if (!query.exec() || !query.next()) {
        if (error)
            *error = common::engineMessage(common::statementError(query));
        return std::nullopt;
    }
    if (query.value(0).isNull())
        return 1;
    return query.value(0).toInt() + 1;
}

// Returns the key to let it through, or 0 to swallow it. Digits pass, and so do key codes 8 and
// 13.
int NumericKeyPress(int key)
{
    return (key >= '0' && key <= '9') || key == 8 || key == 13 ? key : 0;
}

// NumericKeyPress returns a non-zero key for every digit, so its result works as a test. Each key
// is judged alone, so a second '.' passes too.
int DecimalKeyPress(int key)
{
    return NumericKeyPress(key) || key == '.' ? key : 0;
}

// Only the ASCII letters pass, plus space, '.', 8 and 13.
int AlphaKeyPress(int key)
{
    const bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    return letter || key == ' ' || key == '.' || key == 8 || key == 13 ? key : 0;
}

// Everything AlphaKeyPress or NumericKeyPress lets through, plus ',', '-', '+' and '/'.
int AlphaNumericKeyPress(int key)
{
    if (AlphaKeyPress(key) || NumericKeyPress(key))
        return key;
    return key == ',' || key == '-' || key == '+' || key == '/' ? key : 0;
}

// Reads the number at the start of the text after any spaces and ignores the rest: "12.5kg" gives
// 12.5, " -3" gives -3, ".5" gives 0.5, "1e3" gives 1 and "abc" gives 0.
double LeadingNumber(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as "0.3", and 42.0 prints as
// "42". Very large or small values switch to exponent form.
QString PlainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// The Temp folder under the program folder, holding this copy's folder "<workstation>-<pid>".
QString OwnTempFolderPath()
{
    return QDir(common::ProgramPath(QStringLiteral("Temp")))
        .filePath(common::WorkstationFolderName());
}

bool CreateTempFolder(QString *error)
{
    // Several copies of the program share the program folder: each works in
    // a folder of its own under Temp and never touches the others'.
    const QString root = common::ProgramPath(QStringLiteral("Temp"));
    // Set first, so that DeleteTempFolder finds the path even when a later step fails.
    gstrTempFolder = OwnTempFolderPath();
    QDir dir(gstrTempFolder);
    // A folder of this name was left by a copy that had this process id.
    if (dir.exists() && !dir.removeRecursively()) {
        if (error)
            *error = QStringLiteral("Cannot remove the folder %1").arg(gstrTempFolder);
        return false;
    }
    // The folders left by copies of this machine that ended without their
    // Close go too; another workstation's folders are its own, and so are
    // those of another machine of the same host name (its tag differs).
    const QString prefix
        = common::WorkstationFolderName().section(QLatin1Char('-'), 0, -2) + QLatin1Char('-');
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(prefix))
            continue;
        bool number = false;
        // A remainder that is not a number, as "2-77" left by the folder "PC-01x-2-77" of a
        // workstation whose name only starts like this one, is skipped. Folders whose process
        // still runs stay.
        const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
        if (number && !common::ProcessRunning(pid))
            QDir(QDir(root).filePath(name)).removeRecursively();
    }
    // mkpath also creates Temp itself when it is missing.
    if (!QDir().mkpath(gstrTempFolder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(gstrTempFolder);
        return false;
    }
    // Hidden and system attributes exist only on Windows; elsewhere the
    // folder keeps its name.
    return true;
}

// Copies the embedded resource `number` to "<number>.<extension>" in folder, replacing any file
// there. The folder is not created here; when it is missing, the open fails and the file's message
// is returned.
bool ExtractResourceFile(
    int number, const QString &folder, const QString &extension, QString *error)
{
    // A file where the folder should be: nothing can be written there, and
    // saying so beats showing a stale or missing picture later.
    if (QFileInfo(folder).isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder.").arg(folder);
        return false;
    }
    // Registers the embedded resources before the path under ":/resources" is opened.
    InitScorelensResources();
    QFile resource(QStringLiteral(":/resources/%1").arg(number));
    if (!resource.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Resource %1 is missing.").arg(number);
        return false;
    }
    const QByteArray bytes = resource.readAll();
    QFile out(QDir(folder).filePath(QStringLiteral("%1.%2").arg(number).arg(extension)));
    // A short write counts as a failure, like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

// True when no folder was ever set or it is already gone; otherwise true only when the whole tree
// is removed.
bool DeleteTempFolder()
{
    if (gstrTempFolder.isEmpty())
        return true;
    QDir dir(gstrTempFolder);
    return !dir.exists() || dir.removeRecursively();
}

} // namespace common
