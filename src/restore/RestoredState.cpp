/*
 * Brings the run back in line with a main database a restore has just replaced. forgetFileState
 * resets the run-time globals that the loaders fill only when their row exists, and
 * ReloadRunTimeState then refills them from the new file. LoginStillPresent checks the run's login
 * against the restored rows, and RegrantMenus or ReturnToLogin then either gives the main window's
 * menus again or ends the login. All of these share the common:: run-time globals.
 */
#include "restore/RestoredState.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "security/UserStore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace restore {

namespace {

// Stores the engine's message of the query's last error when the caller passed a place for it, and
// always gives false so a caller can return its result directly.
bool fail(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = common::engineMessage(query.lastError());
    return false;
}

// The values the loaders fill only when their row is there go back to
// those of a fresh start first, so nothing of the replaced file survives.
void forgetFileState()
{
    common::gintAcademicYearCode = common::gintYearFrom = common::gintYearTo = 0;
    common::gdtFromDate = common::gdtToDate = common::gdtApplicationDate = QDate();
    common::gblnYearExists = common::gblnApplicationDateExists = common::gblnSchoolExists = false;
    common::gblnConfirmExit = common::gblnAutoAdmissionNo = common::gblnFractionMarks
        = common::gblnRoundedMarks = false;
    common::gvarDateOfBirthSetting.clear();
    common::gstrGenderOption.clear();
    common::gstrHeaderSchoolName.clear();
    common::gstrHeaderAddress.clear();
    common::gstrHeaderCityLine.clear();
    common::gstrPrintSchoolName.clear();
    common::gstrPrintAddress.clear();
    common::gstrPrintCityLine.clear();
}

} // namespace

bool ReloadRunTimeState(QString *error)
{
    forgetFileState();
    // As at the login: the last working day of all, then the main window's
    // loaders narrow it to the current year.
    QSqlQuery last = common::ReadLastWorkingDay();
    // A failed read of the last working day stops the reload before any loader runs; no row leaves
    // the date empty, as forgetFileState set it.
    if (last.lastError().isValid())
        return fail(last, error);
    if (last.next())
        common::gdtApplicationDate = common::DayOf(last.value(0));
    last.finish();
    // The && chain stops at the first loader that fails, so later globals keep their reset values;
    // LoadApplicationDate takes the year code as the loaders before it leave it.
    return common::LoadAcademicYear(error) && common::LoadOptionFlags(error)
        && common::LoadSchoolMaster(error) && common::RefreshAcademicYear(error)
        && common::LoadApplicationDate(common::gintAcademicYearCode, error)
        && common::LoadOptions(error);
}

bool LoginStillPresent(QString *error)
{
    // A user code of 0 or less means the run began with no login; it stays valid only while the
    // restored file has no login either, so any row read makes the answer false.
    if (common::gintUserCode <= 0) {
        QSqlQuery logins = common::ReadAnyLogin();
        if (logins.lastError().isValid())
            return fail(logins, error);
        return !logins.next();
    }
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT b.UserName FROM UserPrivilegeMaster a, UserMaster b "
                                 "WHERE a.UserCode = :user AND a.UserCode = b.UserCode "
                                 "AND upper(a.LoginId) = upper(:login) AND a.Block = 'N'"));
    query.bindValue(QStringLiteral(":user"), common::gintUserCode);
    query.bindValue(QStringLiteral(":login"), common::gstrLoginId);
    if (!query.exec())
        return fail(query, error);
    // No matching unblocked row gives false without touching error, so a caller tells a vanished
    // login from a failure by whether error was set.
    if (!query.next())
        return false;
    // The name is read again because the restored file may hold a different one for the same user
    // code.
    common::gstrUserName = query.value(0).toString();
    return true;
}

bool RegrantMenus(QString *error)
{
    screenkit::MainWindowHost *main = screenkit::MainWindow();
    if (!main)
        return true;
    main->refreshStatusBar();
    // Every item is taken back before any is granted, so a right the restored file lacks stays
    // withdrawn; a failed read below leaves all of them revoked.
    main->revokeMenuItems();
    if (common::gintUserCode <= 0) {
        screenkit::ShowUtilityMenus();
    } else {
        // The login's own rule: an open right enables the item of its exact name.
        QSqlQuery query = security::ReadOpenedForms(common::gintUserCode);
        if (query.lastError().isValid())
            return fail(query, error);
        const common::DbResult read = common::readRows(
            query, [&] { main->grantMenuItem(QStringLiteral("mnu") + query.value(0).toString()); });
        if (!common::succeeded(read, error))
            return false;
    }
    return true;
}

void ReturnToLogin()
{
    common::gintUserCode = common::gintPrivilegeUserCode = 0;
    common::gstrUserName.clear();
    common::gstrLoginId.clear();
    common::gbytLoginPasswordHash.clear();
    if (screenkit::MainWindowHost *host = screenkit::MainWindow()) {
        host->refreshStatusBar();
        host->returnToSignIn();
    }
}

} // namespace restore
