#pragma once

#include "common/SavedTextRules.h"

// The texts the school setup requires, for its screen and for a restore's
// check of a backup's school.
namespace setup {

inline constexpr common::RequiredText kSchoolNameRequired { "SchoolMaster", "SchoolName",
    "Enter School Name" };
inline constexpr common::RequiredText kSchoolAddressRequired { "SchoolMaster", "SAddress1",
    "Enter Address" };
inline constexpr common::RequiredText kSchoolPincodeRequired { "SchoolMaster", "CPinCode",
    "Enter Pincode" };

// What the school and academic-year setups say while no school is stored:
// the academic years follow from the school's start month.
inline constexpr char kSchoolSetupFirst[]
    = "Without Entering School Setup, You Cannot Proceed Further";

} // namespace setup
