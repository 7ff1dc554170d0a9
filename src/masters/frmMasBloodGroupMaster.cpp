#include "masters/frmMasBloodGroupMaster.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const char kList[] = "SELECT BloodGroupCode, BloodGroupName AS \"Blood Group Name\" "
                     "FROM BloodGroupMaster WHERE upper(BloodGroupName) LIKE :search ESCAPE '\\' "
                     "AND BloodGroupCode > 0 ORDER BY upper(BloodGroupName)";
const char kDuplicate[] = "SELECT count(*) FROM BloodGroupMaster "
                          "WHERE upper(trim(BloodGroupName)) = :name AND BloodGroupCode <> :code";
const char kInsert[] = "INSERT INTO BloodGroupMaster (BloodGroupCode, BloodGroupName, UserCode) "
                       "VALUES (:code, :name, :user)";
const char kUpdate[] = "UPDATE BloodGroupMaster SET BloodGroupName = :name, UserCode = :user "
                       "WHERE BloodGroupCode = :code";
const char kDelete[] = "DELETE FROM BloodGroupMaster WHERE BloodGroupCode = :code";

} // namespace

frmMasBloodGroupMaster::frmMasBloodGroupMaster(QWidget *parent)
    : MasterScreen(
        QStringLiteral("frmMasBloodGroupMaster"), QStringLiteral("Blood Group Master"), 7, parent)
{
    txtBloodGroupName = makeEdit(QStringLiteral("txtBloodGroupName"), 5, KeyFilter::AlphaNumeric);
    txtBloodGroupName->setMaximumWidth(100);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("Blood Group Name :"), txtBloodGroupName);
    addButtons();

    txtSearchBloodGroupName = makeEdit(
        QStringLiteral("txtSearchBloodGroupName"), 5, KeyFilter::AlphaNumeric);
    txtSearchBloodGroupName->setMaximumWidth(100);
    addSearchAndGrid(txtSearchBloodGroupName,
                     QStringLiteral("Label4"),
                     QStringLiteral("&Blood Group Name :"),
                     QStringLiteral("Search"),
                     {{0}, {3720}});

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This Blood Group ?");
    m_saveRefusal = masters::SaveRefusal::ResetToIdle;
    m_messageBeforeResetOnDelete = true;

    chainTabOrder({cmdNew,
                   txtBloodGroupName,
                   cmdSave,
                   cmdEdit,
                   cmdDelete,
                   cmdCancel,
                   cmdExit,
                   txtSearchBloodGroupName,
                   dgdDetails});
    Form_Load();
}

QSqlQuery frmMasBloodGroupMaster::listQuery(const QString &searchText)
{
    return prepared(QString::fromLatin1(kList), {{"search", containsPattern(searchText)}});
}

void frmMasBloodGroupMaster::showPicked(int row)
{
    txtBloodGroupName->setText(gridValue(row, QStringLiteral("Blood Group Name")).toString());
}

bool frmMasBloodGroupMaster::checkEntry()
{
    const QString name = txtBloodGroupName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Enter Blood Group Name"));
        txtBloodGroupName->setFocus();
        return false;
    }
    const auto count = countOf(QString::fromLatin1(kDuplicate),
                               {{"name", name.toUpper()}, {"code", pickedCode()}});
    if (!count)
        return false;
    if (*count > 0) {
        MsgBox(QStringLiteral("Blood Group Name Already Exists"));
        txtBloodGroupName->setFocus();
        return false;
    }
    return true;
}

DbResult frmMasBloodGroupMaster::writeEntry(bool editing)
{
    const QString name = txtBloodGroupName->text().trimmed();
    if (editing)
        return execute(QString::fromLatin1(kUpdate),
                       {{"name", name}, {"user", gintUserCode}, {"code", pickedCode()}},
                       true);
    QString error;
    const auto code = GenerateCode(
        QStringLiteral("BloodGroupMaster"), QStringLiteral("BloodGroupCode"), 0, &error);
    if (!code)
        return DbResult::failure(error);
    return execute(QString::fromLatin1(kInsert),
                   {{"code", *code}, {"name", name}, {"user", gintUserCode}});
}

DbResult frmMasBloodGroupMaster::deleteEntry()
{
    return execute(QString::fromLatin1(kDelete), {{"code", pickedCode()}});
}
