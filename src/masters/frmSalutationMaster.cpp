#include "masters/frmSalutationMaster.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const char kList[] = "SELECT SalutationName AS \"Salutation Name\", SalutationCode "
                     "FROM SalutationMaster WHERE upper(SalutationName) LIKE :search ESCAPE '\\' "
                     "ORDER BY upper(SalutationName)";
// In Edit the rows named like the picked salutation are not counted; in New
// every row with that name is.
const char kDuplicate[] = "SELECT count(*) FROM SalutationMaster "
                          "WHERE upper(SalutationName) = :name "
                          "AND (:editing = 0 OR upper(SalutationName) <> :picked)";
const char kInsert[] = "INSERT INTO SalutationMaster (SalutationCode, SalutationName, UserCode) "
                       "VALUES (:code, :name, :user)";
// The user who created the salutation stays on it.
const char kUpdate[] = "UPDATE SalutationMaster SET SalutationName = :name "
                       "WHERE SalutationCode = :code";
const char kDelete[] = "DELETE FROM SalutationMaster WHERE SalutationCode = :code";

} // namespace

frmSalutationMaster::frmSalutationMaster(QWidget *parent)
    : MasterScreen(
        QStringLiteral("frmSalutationMaster"), QStringLiteral("Salutation Master"), 8, parent)
{
    txtSalutationName = makeEdit(QStringLiteral("txtSalutationName"), 5, KeyFilter::AlphaNumeric);
    txtSalutationName->setMaximumWidth(100);
    addEntryRow(QStringLiteral("Label2"), QStringLiteral("Salutation Name :"), txtSalutationName);
    addButtons();

    txtSearchSalutationName = makeEdit(
        QStringLiteral("txtSearchSalutationName"), 5, KeyFilter::AlphaNumeric);
    txtSearchSalutationName->setMaximumWidth(100);
    addSearchAndGrid(txtSearchSalutationName,
                     QStringLiteral("Label1"),
                     QStringLiteral("Salu&tation Name :"),
                     QString(),
                     {{3700}, {0}});

    m_deleteQuestion = QStringLiteral("Do You Want To Delete This Salutation Name ?");
    m_saveRefusal = masters::SaveRefusal::EngineText;

    chainTabOrder({cmdNew,
                   txtSalutationName,
                   cmdSave,
                   cmdEdit,
                   cmdDelete,
                   cmdCancel,
                   cmdExit,
                   txtSearchSalutationName,
                   dgdDetails});
    Form_Load();
}

QSqlQuery frmSalutationMaster::listQuery(const QString &searchText)
{
    return prepared(QString::fromLatin1(kList), {{"search", containsPattern(searchText)}});
}

void frmSalutationMaster::showPicked(int row)
{
    txtSalutationName->setText(gridValue(row, QStringLiteral("Salutation Name")).toString());
    m_pickedName = txtSalutationName->text().trimmed();
}

bool frmSalutationMaster::checkEntry()
{
    const QString name = txtSalutationName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Enter Salutation Name"));
        txtSalutationName->setFocus();
        return false;
    }
    const auto count = countOf(QString::fromLatin1(kDuplicate),
                               {{"name", name.toUpper()},
                                {"editing", isEditing() ? 1 : 0},
                                {"picked", m_pickedName.toUpper()}});
    if (!count)
        return false;
    if (*count > 0) {
        MsgBox(QStringLiteral("Salutation Name Already Exists"));
        txtSalutationName->setFocus();
        return false;
    }
    return true;
}

DbResult frmSalutationMaster::writeEntry(bool editing)
{
    const QString name = txtSalutationName->text().trimmed();
    if (editing)
        return execute(
            QString::fromLatin1(kUpdate), {{"name", name}, {"code", pickedCode()}}, true);
    QString error;
    const auto code = GenerateCode(
        QStringLiteral("SalutationMaster"), QStringLiteral("SalutationCode"), 0, &error);
    if (!code)
        return DbResult::failure(error);
    return execute(QString::fromLatin1(kInsert),
                   {{"code", *code}, {"name", name}, {"user", gintUserCode}});
}

DbResult frmSalutationMaster::deleteEntry()
{
    return execute(QString::fromLatin1(kDelete), {{"code", pickedCode()}});
}
