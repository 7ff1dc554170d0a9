/*
 * Turns failures of the common database calls into message boxes for the screens. Each shower
 * first asks alreadyTold, so once a lost main connection has been reported, later failures show
 * nothing; otherwise a lost connection shows the database-gone message instead of the statement's
 * own error. The readers run the read, show a failure through showReadFailure and hand the outcome
 * back to the caller. RefuseWhileOthersPresent guards whole-file work by asking which other
 * workstations are live.
 */
#include "screenkit/SqlMessages.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QSqlError>

namespace screenkit {

namespace {

// A lost main connection is said once, by whoever finds it first; what
// fails after it adds nothing. Whether it is lost is asked after the
// failure, when the connection's state tells.
bool alreadyTold()
{
    // Both must hold: a lost connection not yet told still falls through to be shown.
    return common::mainConnectionLost() && common::mainDatabaseGoneTold();
}

} // namespace

void showEngineError(const QSqlQuery &query)
{
    if (alreadyTold())
        return;
    platform::MsgBox(common::mainConnectionLost()
            ? common::mainDatabaseGoneMessage()
            : common::engineMessage(common::statementError(query)),
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void showReadFailure(const common::DbResult &result)
{
    if (alreadyTold())
        return;
    platform::MsgBox(
        common::mainConnectionLost() ? common::mainDatabaseGoneMessage() : result.error(),
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

bool readRowsOrTell(QSqlQuery &query, const std::function<void()> &row)
{
    const common::DbResult read = common::readRows(query, row);
    if (!read)
        showReadFailure(read);
    return bool(read);
}

GridFill fillModel(QSqlQueryModel *model, QSqlQuery query)
{
    common::DbResult read;
    // first() confirms a row before the model takes the query; fetchAllRows then reads the rest. A
    // statement without error and without rows falls through with the default result, reported as
    // NoRows.
    if (!query.lastError().isValid() && query.first()) {
        model->setQuery(std::move(query));
        read = common::fetchAllRows(model);
        if (read)
            return GridFill::Rows;
    } else if (query.lastError().isValid()) {
        read = common::failed(query);
    }
    // Cleared on the no-row and the failed paths alike, so a grid never keeps part of a set.
    model->clear();
    if (read)
        return GridFill::NoRows;
    showReadFailure(read);
    return GridFill::Failed;
}

std::optional<int> countOf(const QString &sql, const QVariantMap &values)
{
    common::DbResult error;
    const std::optional<int> counted = common::countRows(sql, values, &error);
    if (!counted)
        showReadFailure(error);
    return counted;
}

void showSaveFailure(const common::DbResult &result, const QString &duplicateText)
{
    if (alreadyTold())
        return;
    // Order matters: a set changed meanwhile wins; a duplicate without a screen text skips the
    // fixed-text branch and shows the engine's message.
    if (result.isChangedMeanwhile())
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    else if (result.isDuplicateKey() && !duplicateText.isEmpty())
        platform::MsgBox(duplicateText);
    else if (result.isEngineRefusal() && !result.isDuplicateKey())
        platform::MsgBox(QString::fromLatin1(common::kMasterDataDeleted), platform::MsgButtons::OK,
            platform::MsgIcon::Critical);
    else
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

void showDeleteFailure(const common::DbResult &result)
{
    if (alreadyTold())
        return;
    if (result.isChangedMeanwhile()) {
        platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    // Any engine refusal on delete is taken to mean other rows still use this one.
    platform::MsgBox(result.isEngineRefusal() ? QString::fromLatin1(common::kUsedByOtherScreens)
                                              : result.error(),
        platform::MsgButtons::OK, platform::MsgIcon::Critical);
}

bool RefuseWhileOthersPresent()
{
    QString error;
    const std::optional<QStringList> others = common::OtherLiveWorkstations(
        QSqlDatabase::database(QString::fromLatin1(common::kMainConnection), false), &error);
    // When the workstations cannot be asked, the work is refused and the error shown.
    if (!others) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return true;
    }
    if (others->isEmpty())
        return false;
    platform::MsgBox(common::StillOpenMessage(*others), platform::MsgButtons::OK,
        platform::MsgIcon::Information);
    return true;
}

} // namespace screenkit
