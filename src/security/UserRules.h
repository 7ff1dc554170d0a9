#pragma once

#include "common/SavedTextRules.h"

// The texts the user screens require, for the screens and for a restore's
// check of a backup's users.
namespace security {

inline constexpr common::RequiredText kUserNameRequired { "UserMaster", "UserName",
    "Enter User Name" };
inline constexpr common::RequiredText kLoginIdRequired { "UserPrivilegeMaster", "LoginId",
    "Enter Login ID" };
// What the privileges screen says of a login ID another user holds: the
// logins' key keeps them apart without regard to letter case.
inline constexpr char kLoginIdTaken[] = "Login ID Already Exists";
// What the sign-in and the unlock say of a login that is blocked.
inline constexpr char kLoginBlocked[] = "Your ID Has Been Blocked. Contact Administrator";

} // namespace security
