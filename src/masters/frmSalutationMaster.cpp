#include "masters/frmSalutationMaster.h"

#include "masters/MasterRules.h"

#include <QLineEdit>

namespace masters {

namespace {

// Every row is listed, the code-0 one too; the pick passes it over.
const char kList[] = "SELECT SalutationName AS \"Salutation Name\", SalutationCode "
                     "FROM SalutationMaster WHERE %1 "
                     "ORDER BY %2";
// The name's condition is the masters' rule (kSalutationNamesApart). In
// Edit the rows named like the picked salutation are not counted; in New
// every row with that name is.
const char kDuplicate[] = "SELECT count(*) FROM SalutationMaster "
                          "WHERE %1 "
                          "AND (:editing = 0 OR upper(SalutationName) <> upper(:picked))";
const char kInsert[] = "INSERT INTO SalutationMaster (SalutationCode, SalutationName, UserCode) "
                       "VALUES (:code, :name, :user)";
const char kUpdate[] = "UPDATE SalutationMaster SET SalutationName = :name "
                       "WHERE SalutationCode = :code";
const char kDelete[] = "DELETE FROM SalutationMaster WHERE SalutationCode = :code";

screenkit::SingleNameMaster::Description description()
{
    screenkit::SingleNameMaster::Description d;
    d.formName = QStringLiteral("frmSalutationMaster");
    d.caption = QStringLiteral("Salutation Master");
    d.helpTopic = 8;
    d.table = QStringLiteral("SalutationMaster");
    d.codeColumn = QStringLiteral("SalutationCode");
    d.nameColumn = QStringLiteral("Salutation Name");
    d.nameField = QStringLiteral("txtSalutationName");
    d.nameLabel = QStringLiteral("Label2");
    d.nameCaption = QStringLiteral("Salutation Name :");
    d.searchField = QStringLiteral("txtSearchSalutationName");
    d.searchLabel = QStringLiteral("Label1");
    d.searchCaption = QStringLiteral("Salu&tation Name :");
    d.maxLength = 5;
    d.keys = common::KeyFilter::AlphaNumeric;
    d.fieldMaxWidth = 100;
    d.columns = { { 3700 }, { 0 } };
    d.emptyMessage = QString::fromLatin1(masters::kSalutationNameRequired.refusal);
    d.namesApart = &masters::kSalutationNamesApart;
    d.deleteQuestion = QStringLiteral("Do You Want To Delete This Salutation Name ?");
    d.saveRefusal = screenkit::SaveRefusal::EngineText;
    // The user who created the salutation stays on it.
    d.updateStampsUser = false;
    d.sql = { kList, kDuplicate, kInsert, kUpdate, kDelete, "SalutationName" };
    return d;
}

} // namespace

frmSalutationMaster::frmSalutationMaster(QWidget *parent)
    : SingleNameMaster(description(), parent)
{
}

void frmSalutationMaster::showPicked(int row)
{
    SingleNameMaster::showPicked(row);
    m_pickedName = nameField()->text().trimmed();
}

QVariantMap frmSalutationMaster::duplicateValues() const
{
    return { { "editing", isEditing() ? 1 : 0 }, { "picked", m_pickedName } };
}

} // namespace masters
