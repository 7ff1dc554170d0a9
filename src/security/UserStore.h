#pragma once

#include <QSqlQuery>

// The statements of the user names (UserMaster), for the user master screen
// to hand to its base, which runs them with bound values. The list's %1 is
// the name search; the duplicate count binds :name (upper case) and :code;
// the insert :code :name :user; the update :name :code; the delete :code.
namespace security {

extern const char kUserList[];
extern const char kUserDuplicate[];
extern const char kUserInsert[];
extern const char kUserUpdate[];
extern const char kUserDelete[];

// The form names of the screens the user holds the open right ('D') of, the
// menu items a sign-in enables: run on the main connection, as it ran (an
// engine error stays on the query).
QSqlQuery ReadOpenedForms(int userCode);

} // namespace security
