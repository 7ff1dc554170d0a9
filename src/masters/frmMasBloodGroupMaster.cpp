/*
 * Sets up the blood group master as a single-name master screen. The local description() fills a
 * Description with the widget names, captions, entry limits, delete question and the five SQL
 * statements. The constructor builds that Description and hands it to the SingleNameMaster base,
 * so this screen adds no behaviour of its own.
 */
#include "masters/frmMasBloodGroupMaster.h"

#include "masters/MasterRules.h"

namespace masters {

namespace {

// Rows whose code is 0 or below are never listed. %1 takes a WHERE condition and %2 the ORDER BY
// terms.
const char kList[] = "SELECT BloodGroupCode, BloodGroupName AS \"Blood Group Name\" "
                     "FROM BloodGroupMaster WHERE %1 "
                     "AND BloodGroupCode > 0 ORDER BY %2";
// The name's condition is the masters' rule (kBloodGroupNamesApart).
const char kDuplicate[] = "SELECT count(*) FROM BloodGroupMaster "
                          "WHERE %1 AND BloodGroupCode <> :code";
const char kInsert[] = "INSERT INTO BloodGroupMaster (BloodGroupCode, BloodGroupName, UserCode) "
                       "VALUES (:code, :name, :user)";
// UserCode is rewritten on every edit, so the row carries the user of its latest save.
const char kUpdate[] = "UPDATE BloodGroupMaster SET BloodGroupName = :name, UserCode = :user "
                       "WHERE BloodGroupCode = :code";
const char kDelete[] = "DELETE FROM BloodGroupMaster WHERE BloodGroupCode = :code";

screenkit::SingleNameMaster::Description description()
{
    screenkit::SingleNameMaster::Description d;
    d.formName = QStringLiteral("frmMasBloodGroupMaster");
    d.caption = QStringLiteral("Blood Group Master");
    d.helpTopic = 7;
    d.table = QStringLiteral("BloodGroupMaster");
    d.codeColumn = QStringLiteral("BloodGroupCode");
    // This must match the alias in kList ("Blood Group Name"), not the table column.
    d.nameColumn = QStringLiteral("Blood Group Name");
    d.nameField = QStringLiteral("txtBloodGroupName");
    d.nameLabel = QStringLiteral("Label2");
    d.nameCaption = QStringLiteral("Blood Group Name :");
    d.searchField = QStringLiteral("txtSearchBloodGroupName");
    d.searchLabel = QStringLiteral("Label4");
    d.searchCaption = QStringLiteral("&Blood Group Name :");
    d.searchFrameCaption = QStringLiteral("Search");
    d.maxLength = 5;
    d.keys = common::KeyFilter::AlphaNumeric;
    d.fieldMaxWidth = 100;
    d.columns = { { 0 }, { 3720 } };
    d.emptyMessage = QString::fromLatin1(masters::kBloodGroupNameRequired.refusal);
    d.namesApart = &masters::kBloodGroupNamesApart;
    d.deleteQuestion = QStringLiteral("Do You Want To Delete This Blood Group ?");
    d.saveRefusal = screenkit::SaveRefusal::FixedText;
    d.messageBeforeResetOnDelete = true;
    // The last entry is the table's own name column, whereas nameColumn above is the list's alias
    // for it.
    d.sql = { kList, kDuplicate, kInsert, kUpdate, kDelete, "BloodGroupName" };
    return d;
}

} // namespace

frmMasBloodGroupMaster::frmMasBloodGroupMaster(QWidget *parent)
    : SingleNameMaster(description(), parent)
{
}

} // namespace masters
