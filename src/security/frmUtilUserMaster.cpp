/*
 * Sets up the user master screen as a screenkit::SingleNameMaster. It is given a Description of
 * the UserMaster table and the statements from UserStore, and the base class does the listing,
 * searching, adding, editing and deleting with them.
 */
#include "security/frmUtilUserMaster.h"

#include "security/UserRules.h"
#include "security/UserStore.h"

#include <QPushButton>

namespace security {

namespace {

screenkit::SingleNameMaster::Description description()
{
    screenkit::SingleNameMaster::Description d;
    d.formName = QStringLiteral("frmUtilUserMaster");
    d.caption = QStringLiteral("User Master");
    d.helpTopic = 33;
    d.table = QStringLiteral("UserMaster");
    d.codeColumn = QStringLiteral("UserCode");
    // Must equal the alias the list statement gives to UserName.
    d.nameColumn = QStringLiteral("User Name");
    d.nameField = QStringLiteral("txtName");
    d.nameLabel = QStringLiteral("Label1");
    d.nameCaption = QStringLiteral("User Name :");
    d.searchField = QStringLiteral("txtSearchUserName");
    d.searchLabel = QStringLiteral("Label2");
    d.searchCaption = QStringLiteral("&User Name :");
    d.searchFrameCaption = QStringLiteral("Search");
    d.maxLength = 50;
    d.keys = common::KeyFilter::Alpha;
    // One width per list column: 3850 for the name and 0 for the UserCode that the list statement
    // selects second.
    d.columns = { { 3850 }, { 0 } };
    d.emptyMessage = QString::fromLatin1(security::kUserNameRequired.refusal);
    d.duplicateMessage = QStringLiteral("User Name Already Exists");
    d.deleteQuestion = QStringLiteral("Do You Want To Delete This User Name ?");
    d.saveRefusal = screenkit::SaveRefusal::FixedText;
    d.messageBeforeResetOnDelete = false;
    // Matches kUserUpdate, which sets only the name and leaves EntryUserCode as it was when the
    // name was added.
    d.updateStampsUser = false;
    // Order matters: list, duplicate count, insert, update, delete, then the column the list sorts
    // by.
    d.sql = { security::kUserList, security::kUserDuplicate, security::kUserInsert,
        security::kUserUpdate, security::kUserDelete, "UserName" };
    return d;
}

} // namespace

frmUtilUserMaster::frmUtilUserMaster(QWidget *parent)
    : SingleNameMaster(description(), parent)
{
    cmdDelete->setText(QStringLiteral("Delete"));
    cmdDelete->setToolTip(QStringLiteral("Delete / Remove the Details"));
}

} // namespace security
