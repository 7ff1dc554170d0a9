#include "security/RestoredState.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "security/UserStore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace security {

namespace {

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
    gintAcademicYearCode = gintYearFrom = gintYearTo = 0;
    gdtFromDate = gdtToDate = gdtApplicationDate = QDate();
    gblnYearExists = gblnApplicationDateExists = gblnSchoolExists = false;
    gblnConfirmExit = gblnAutoAdmissionNo = gblnFractionMarks = gblnRoundedMarks = false;
    gvarDateOfBirthSetting.clear();
    gstrGenderOption.clear();
    gstrHeaderSchoolName.clear();
    gstrHeaderAddress.clear();
    gstrHeaderCityLine.clear();
    gstrPrintSchoolName.clear();
    gstrPrintAddress.clear();
    gstrPrintCityLine.clear();
}

} // namespace

bool ReloadRunTimeState(QString *error)
{
    forgetFileState();
    // As at the login: the last working day of all, then the main window's
    // loaders narrow it to the current year.
    QSqlQuery last = ReadLastWorkingDay();
    if (last.lastError().isValid())
        return fail(last, error);
    if (last.next())
        gdtApplicationDate = common::DayOf(last.value(0));
    last.finish();
    return LoadAcademicYear(error) && LoadOptionFlags(error) && LoadSchoolMaster(error)
        && RefreshAcademicYear(error) && LoadApplicationDate(gintAcademicYearCode, error)
        && LoadOptions(error);
}

bool LoginStillPresent(QString *error)
{
    if (gintUserCode <= 0) {
        QSqlQuery logins = ReadAnyLogin();
        if (logins.lastError().isValid())
            return fail(logins, error);
        return !logins.next();
    }
    QSqlQuery query(gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT b.UserName FROM UserPrivilegeMaster a, UserMaster b "
                                 "WHERE a.UserCode = :user AND a.UserCode = b.UserCode "
                                 "AND upper(a.LoginId) = upper(:login) AND a.Block = 'N'"));
    query.bindValue(QStringLiteral(":user"), gintUserCode);
    query.bindValue(QStringLiteral(":login"), gstrLoginId);
    if (!query.exec())
        return fail(query, error);
    if (!query.next())
        return false;
    gstrUserName = query.value(0).toString();
    return true;
}

bool RegrantMenus(QString *error)
{
    MainWindowHost *main = MainWindow();
    if (!main)
        return true;
    main->refreshStatusBar();
    main->revokeMenuItems();
    if (gintUserCode <= 0) {
        ShowUtilityMenus();
    } else {
        // The login's own rule: an open right enables the item of its exact name.
        QSqlQuery query = ReadOpenedForms(gintUserCode);
        if (query.lastError().isValid())
            return fail(query, error);
        const DbResult read = common::readRows(
            query, [&] { main->grantMenuItem(QStringLiteral("mnu") + query.value(0).toString()); });
        if (!common::succeeded(read, error))
            return false;
    }
    return true;
}

void ReturnToLogin()
{
    gintUserCode = gintPrivilegeUserCode = 0;
    gstrUserName.clear();
    gstrLoginId.clear();
    gbytLoginPasswordHash.clear();
    if (MainWindowHost *host = MainWindow()) {
        host->refreshStatusBar();
        host->returnToSignIn();
    }
}

} // namespace security
