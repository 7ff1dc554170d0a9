#include "setup/OptionsStore.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/modScorelens.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

namespace setup {

namespace {

const char kDeleteMain[] = "DELETE FROM Options";
const char kDeleteOwn[] = "DELETE FROM Options WHERE UserCode = :user";
const char kInsertMain[] = "INSERT INTO Options (PromptOnExit, AutoAdmissionNo, "
                           "DateOfBirthSetting, GenderOption, FractionMarks, RoundedMarks) "
                           "VALUES (:prompt, :auto, :birth, :gender, :fraction, :rounded)";
const char kInsertOwn[] = "INSERT INTO Options (Options, UserCode) VALUES (:prompt, :user)";

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

struct Statement
{
    QSqlDatabase db;
    const char *sql;
    QList<QPair<QString, QVariant>> values;
};

DbResult run(const Statement &statement)
{
    QSqlQuery query(statement.db);
    if (!query.prepare(QString::fromLatin1(statement.sql)))
        return common::failed(query);
    for (const auto &value : statement.values)
        query.bindValue(value.first, value.second);
    return query.exec() ? DbResult::ok() : common::failed(query);
}

} // namespace

DbResult SaveOptions(const OptionsEntry &options)
{
    // Two connections, so two transactions by hand: the shared helper runs
    // one.
    common::Transaction mainTransaction(gobjConnection());
    common::Transaction ownTransaction(gobjTempConnection());
    const QVariant noDate;
    const Statement statements[] = {
        { gobjConnection(), kDeleteMain, {} },
        { gobjTempConnection(), kDeleteOwn, { { QStringLiteral(":user"), options.userCode } } },
        { gobjConnection(), kInsertMain,
            { { QStringLiteral(":prompt"), yesNo(options.promptOnExit) },
                { QStringLiteral(":auto"), yesNo(options.autoAdmissionNo) },
                { QStringLiteral(":birth"),
                    options.dateOfBirthLimit.isValid()
                        ? QVariant(common::StoredDate(options.dateOfBirthLimit))
                        : noDate },
                { QStringLiteral(":gender"), options.genderOption },
                { QStringLiteral(":fraction"), yesNo(options.fractionMarks) },
                { QStringLiteral(":rounded"), yesNo(options.roundedMarks) } } },
        { gobjTempConnection(), kInsertOwn,
            { { QStringLiteral(":prompt"), yesNo(options.promptOnExit) },
                { QStringLiteral(":user"), options.userCode } } },
    };
    DbResult result;
    if (!mainTransaction.isActive())
        result = DbResult::failure(mainTransaction.beginError());
    else if (!ownTransaction.isActive())
        result = DbResult::failure(ownTransaction.beginError());
    for (const Statement &statement : statements) {
        if (!result)
            break;
        result = run(statement);
    }
    if (result && (result = ownTransaction.commit()))
        result = mainTransaction.commit();
    return result;
}

} // namespace setup
