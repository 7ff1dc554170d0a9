/*
 * Sets up the state master as a single-name master screen. The local description() fills a
 * Description with widget names, captions, an alphabetic 30-character limit, the pick and delete
 * questions, and the SQL for list, duplicate test, insert, update and delete. The constructor
 * passes it to the SingleNameMaster base and adds nothing else.
 */
#include "masters/frmMasStateMaster.h"

#include "masters/MasterRules.h"

namespace masters {

namespace {

// States with code 0 or below are not listed. %1 is a WHERE condition and %2 the ORDER BY terms.
const char kList[] = "SELECT StateName AS \"State Name\", StateCode FROM StateMaster "
                     "WHERE %1 AND StateCode > 0 "
                     "ORDER BY %2";
// The name's condition is the masters' rule (kStateNamesApart).
const char kDuplicate[] = "SELECT count(*) FROM StateMaster WHERE %1 AND StateCode <> :code";
const char kInsert[] = "INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                       "VALUES (:code, :name, :user)";
// Each edit restamps UserCode with the saving user.
const char kUpdate[] = "UPDATE StateMaster SET StateName = :name, UserCode = :user "
                       "WHERE StateCode = :code";
const char kDelete[] = "DELETE FROM StateMaster WHERE StateCode = :code";

screenkit::SingleNameMaster::Description description()
{
    screenkit::SingleNameMaster::Description d;
    d.formName = QStringLiteral("frmMasStateMaster");
    d.caption = QStringLiteral("State Master");
    d.helpTopic = 1;
    d.table = QStringLiteral("StateMaster");
    d.codeColumn = QStringLiteral("StateCode");
    // This must match the alias "State Name" in kList.
    d.nameColumn = QStringLiteral("State Name");
    d.nameField = QStringLiteral("txtStateName");
    d.nameLabel = QStringLiteral("Label2");
    d.nameCaption = QStringLiteral("State Name :");
    d.searchField = QStringLiteral("txtSearchStateName");
    d.searchLabel = QStringLiteral("Label1");
    d.searchCaption = QStringLiteral("S&tate Name :");
    d.searchFrameCaption = QStringLiteral("Search");
    d.maxLength = 30;
    d.keys = common::KeyFilter::Alpha;
    // There is one width for each column of kList: the state name, then StateCode.
    d.columns = { { 3750 }, { 0 } };
    d.emptyMessage = QString::fromLatin1(masters::kStateNameRequired.refusal);
    d.namesApart = &masters::kStateNamesApart;
    d.pickQuestion = QStringLiteral("Do You Want To Edit/Delete ? ");
    d.deleteQuestion = QStringLiteral("Do You Want To Delete This State Name ?");
    d.saveRefusal = screenkit::SaveRefusal::FixedText;
    // The last entry is the table column StateName, unlike the list alias in nameColumn.
    d.sql = { kList, kDuplicate, kInsert, kUpdate, kDelete, "StateName" };
    return d;
}

} // namespace

frmMasStateMaster::frmMasStateMaster(QWidget *parent)
    : SingleNameMaster(description(), parent)
{
}

} // namespace masters
