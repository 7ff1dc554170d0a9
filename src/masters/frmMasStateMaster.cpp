#include "masters/frmMasStateMaster.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const char kList[] = "SELECT StateName AS \"State Name\", StateCode FROM StateMaster "
                     "WHERE upper(StateName) LIKE :search ESCAPE '\\' AND StateCode > 0 "
                     "ORDER BY upper(StateName)";
const char kDuplicate[] = "SELECT count(*) FROM StateMaster "
                          "WHERE upper(trim(StateName)) = :name AND StateCode <> :code";
const char kInsert[] = "INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                       "VALUES (:code, :name, :user)";
const char kUpdate[] = "UPDATE StateMaster SET StateName = :name, UserCode = :user "
                       "WHERE StateCode = :code";
const char kDelete[] = "DELETE FROM StateMaster WHERE StateCode = :code";

} // namespace

frmMasStateMaster::frmMasStateMaster(QWidget *parent)
    : MasterScreen(QStringLiteral("frmMasStateMaster"), QStringLiteral("State Master"), 1, parent)
{
    txtStateName = makeEdit(QStringLiteral("txtStateName"), 30, KeyFilter::Alpha);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("State Name :"), txtStateName);
    addButtons();

    txtSearchStateName = makeEdit(QStringLiteral("txtSearchStateName"), 30, KeyFilter::Alpha);
    addSearchAndGrid(txtSearchStateName,
                     QStringLiteral("Label1"),
                     QStringLiteral("S&tate Name :"),
                     QStringLiteral("Search"),
                     {{3750}, {0}});

    m_pickQuestion = QStringLiteral("Do You Want To Edit/Delete ? ");
    m_deleteQuestion = QStringLiteral("Do You Want To Delete This State Name ?");
    m_saveRefusal = masters::SaveRefusal::KeepEntry;

    chainTabOrder({cmdNew,
                   txtStateName,
                   cmdSave,
                   cmdEdit,
                   cmdDelete,
                   cmdCancel,
                   cmdExit,
                   txtSearchStateName,
                   dgdDetails});
    Form_Load();
}

QSqlQuery frmMasStateMaster::listQuery(const QString &searchText)
{
    return prepared(QString::fromLatin1(kList), {{"search", containsPattern(searchText)}});
}

void frmMasStateMaster::showPicked(int row)
{
    txtStateName->setText(gridValue(row, QStringLiteral("State Name")).toString());
}

bool frmMasStateMaster::checkEntry()
{
    const QString name = txtStateName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Enter State Name"));
        txtStateName->setFocus();
        return false;
    }
    const auto count = countOf(QString::fromLatin1(kDuplicate),
                               {{"name", name.toUpper()}, {"code", pickedCode()}});
    if (!count)
        return false;
    if (*count > 0) {
        MsgBox(QStringLiteral("State Name Already Exists"));
        txtStateName->setFocus();
        return false;
    }
    return true;
}

DbResult frmMasStateMaster::writeEntry(bool editing)
{
    const QString name = txtStateName->text().trimmed();
    if (editing)
        return execute(QString::fromLatin1(kUpdate),
                       {{"name", name}, {"user", gintUserCode}, {"code", pickedCode()}},
                       true);
    QString error;
    const auto code = GenerateCode(
        QStringLiteral("StateMaster"), QStringLiteral("StateCode"), 0, &error);
    if (!code)
        return DbResult::failure(error);
    return execute(QString::fromLatin1(kInsert),
                   {{"code", *code}, {"name", name}, {"user", gintUserCode}});
}

DbResult frmMasStateMaster::deleteEntry()
{
    return execute(QString::fromLatin1(kDelete), {{"code", pickedCode()}});
}
