#include "security/frmUtilUserMaster.h"

#include <QPushButton>

namespace {

const char kList[] = "SELECT UserName AS \"User Name\", UserCode FROM UserMaster "
                     "WHERE %1 AND UserCode > 0 "
                     "ORDER BY upper(UserName)";
const char kDuplicate[] = "SELECT count(*) FROM UserMaster "
                          "WHERE upper(UserName) = :name AND UserCode <> :code";
const char kInsert[] = "INSERT INTO UserMaster (UserCode, UserName, EntryUserCode) "
                       "VALUES (:code, :name, :user)";
// The user who added a name stays its stamp: an edit changes the name only.
const char kUpdate[] = "UPDATE UserMaster SET UserName = :name WHERE UserCode = :code";
const char kDelete[] = "DELETE FROM UserMaster WHERE UserCode = :code";

masters::SingleNameMaster::Description description()
{
    masters::SingleNameMaster::Description d;
    d.formName = QStringLiteral("frmUtilUserMaster");
    d.caption = QStringLiteral("User Master");
    d.helpTopic = 33;
    d.table = QStringLiteral("UserMaster");
    d.codeColumn = QStringLiteral("UserCode");
    d.nameColumn = QStringLiteral("User Name");
    d.nameField = QStringLiteral("txtName");
    d.nameLabel = QStringLiteral("Label1");
    d.nameCaption = QStringLiteral("User Name :");
    d.searchField = QStringLiteral("txtSearchUserName");
    d.searchLabel = QStringLiteral("Label2");
    d.searchCaption = QStringLiteral("&User Name :");
    d.searchFrameCaption = QStringLiteral("Search");
    d.maxLength = 50;
    d.keys = KeyFilter::Alpha;
    d.columns = { { 3850 }, { 0 } };
    d.emptyMessage = QStringLiteral("Enter User Name");
    d.duplicateMessage = QStringLiteral("User Name Already Exists");
    d.deleteQuestion = QStringLiteral("Do You Want To Delete This User Name ?");
    d.saveRefusal = masters::SaveRefusal::FixedText;
    d.messageBeforeResetOnDelete = false;
    d.updateStampsUser = false;
    d.sql = { kList, kDuplicate, kInsert, kUpdate, kDelete, "UserName" };
    return d;
}

} // namespace

frmUtilUserMaster::frmUtilUserMaster(QWidget *parent)
    : SingleNameMaster(description(), parent)
{
    cmdDelete->setText(QStringLiteral("Delete"));
    cmdDelete->setToolTip(QStringLiteral("Delete / Remove the Details"));
}
