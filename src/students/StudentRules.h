#pragma once

#include "common/SavedTextRules.h"

// The texts the student screens require, and the TC numbers they keep
// apart, for the screens and for a restore's check of a backup's students.
namespace students {

// The Student Master's. It asks for a letter in a name typed besides
// (common::PersonNameMayBeSaved: points or digits alone show as no name);
// the first build's asked only that the name was not blank, and a restore
// takes a name that build saved, so the letter is the screen's own check,
// and a name saved so is saved again while the clerk leaves it as it stands.
inline constexpr common::RequiredText kOptionalAdmissionNoRequired { "StudentMaster",
    "OptionalAdmissionNo", "Enter Optional Admission No." };
// What the screens say of a number another student holds: the register's
// key keeps them apart without regard to letter case.
inline constexpr char kOptionalAdmissionNoTaken[] = "Optional Admission No. Already Exists";
inline constexpr common::RequiredText kStudentNameRequired { "StudentMaster", "StudentName",
    "Enter Student Name" };
inline constexpr common::RequiredText kStudentAddressRequired { "StudentMaster", "Address1",
    "Enter Address" };
inline constexpr common::RequiredText kStudentPincodeRequired { "StudentMaster", "Pincode",
    "Enter Pincode" };

// The relieving entry's: the TC number is asked for with every relieving,
// the only save that writes one, and no two students have one alike, as the
// engine's upper() compares them.
inline constexpr common::RequiredText kTcNumberRequired { "StudentMaster", "TCNo", "Enter TC No.",
    true };
inline constexpr common::KeptApartNames kTcNumbersApart { "StudentMaster", "", "TCNo",
    common::NameComparison::EngineUpper, true, "TC No. Already Exists" };
// What the student master and the relieving entry say of a student who holds
// a TC number: he can be neither changed nor relieved again.
inline constexpr char kStudentRelieved[] = "Student Is Already Relieved";

} // namespace students
