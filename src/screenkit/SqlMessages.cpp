#include "screenkit/SqlMessages.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QSqlError>

namespace common {

namespace {

// A lost main connection is said once, by whoever finds it first; what
// fails after it adds nothing. Whether it is lost is asked after the
// failure, when the connection's state tells.
bool alreadyTold()
{
    return mainConnectionLost() && mainDatabaseGoneTold();
}

} // namespace

void showEngineError(const QSqlQuery &query)
{
    if (alreadyTold())
        return;
    MsgBox(mainConnectionLost() ? mainDatabaseGoneMessage() : engineMessage(statementError(query)),
        MsgButtons::OK, MsgIcon::Critical);
}

void showReadFailure(const DbResult &result)
{
    if (alreadyTold())
        return;
    MsgBox(mainConnectionLost() ? mainDatabaseGoneMessage() : result.error(), MsgButtons::OK,
        MsgIcon::Critical);
}

bool readRowsOrTell(QSqlQuery &query, const std::function<void()> &row)
{
    const DbResult read = readRows(query, row);
    if (!read)
        showReadFailure(read);
    return bool(read);
}

GridFill fillModel(QSqlQueryModel *model, QSqlQuery query)
{
    DbResult read;
    if (!query.lastError().isValid() && query.first()) {
        model->setQuery(std::move(query));
        read = fetchAllRows(model);
        if (read)
            return GridFill::Rows;
    } else if (query.lastError().isValid()) {
        read = failed(query);
    }
    model->clear();
    if (read)
        return GridFill::NoRows;
    showReadFailure(read);
    return GridFill::Failed;
}

std::optional<int> countOf(const QString &sql, const QVariantMap &values)
{
    DbResult error;
    const std::optional<int> counted = countRows(sql, values, &error);
    if (!counted)
        showReadFailure(error);
    return counted;
}

void showSaveFailure(const DbResult &result, const QString &duplicateText)
{
    if (alreadyTold())
        return;
    if (result.isChangedMeanwhile())
        MsgBox(result.error(), MsgButtons::OK, MsgIcon::Exclamation);
    else if (result.isDuplicateKey() && !duplicateText.isEmpty())
        MsgBox(duplicateText);
    else if (result.isEngineRefusal() && !result.isDuplicateKey())
        MsgBox(QString::fromLatin1(kMasterDataDeleted), MsgButtons::OK, MsgIcon::Critical);
    else
        MsgBox(result.error(), MsgButtons::OK, MsgIcon::Critical);
}

void showDeleteFailure(const DbResult &result)
{
    if (alreadyTold())
        return;
    if (result.isChangedMeanwhile()) {
        MsgBox(result.error(), MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    MsgBox(result.isEngineRefusal() ? QString::fromLatin1(kUsedByOtherScreens) : result.error(),
        MsgButtons::OK, MsgIcon::Critical);
}

QString StillOpenMessage(const QStringList &workstations)
{
    return QString::fromLatin1(kStillOpenMessage).arg(workstations.join(QStringLiteral(", ")));
}

bool IsStillOpenMessage(const QString &text)
{
    return text.startsWith(
        QString::fromLatin1(kStillOpenMessage).section(QStringLiteral("%1"), 0, 0));
}

bool RefuseWhileOthersPresent()
{
    QString error;
    const std::optional<QStringList> others = OtherLiveWorkstations(
        QSqlDatabase::database(QString::fromLatin1(kMainConnection), false), &error);
    if (!others) {
        MsgBox(error, MsgButtons::OK, MsgIcon::Critical);
        return true;
    }
    if (others->isEmpty())
        return false;
    MsgBox(StillOpenMessage(*others), MsgButtons::OK, MsgIcon::Information);
    return true;
}

} // namespace common
