#pragma once

#include "common/SavedTextRules.h"

// The texts the reference masters require, for their screens and for a
// restore's check of a backup's masters. The names each keeps apart are
// keys of the database (its unique indexes), which a restore reads from the
// schema.
namespace masters {

inline constexpr common::RequiredText kStateNameRequired { "StateMaster", "StateName",
    "Enter State Name" };
inline constexpr common::RequiredText kCityNameRequired { "CityMaster", "CityName",
    "Enter City Name" };
inline constexpr common::RequiredText kExamNameRequired { "ExamMaster", "ExamName",
    "Enter Exam Name" };
inline constexpr common::RequiredText kSubjectNameRequired { "SubjectMaster", "SubjectName",
    "Enter Subject Name" };
inline constexpr common::RequiredText kSubjectShortNameRequired { "SubjectMaster",
    "SubjectShortName", "Enter Subject Short Name" };
inline constexpr common::RequiredText kBloodGroupNameRequired { "BloodGroupMaster",
    "BloodGroupName", "Enter Blood Group Name" };
inline constexpr common::RequiredText kSalutationNameRequired { "SalutationMaster",
    "SalutationName", "Enter Salutation Name" };
// The Teacher Master asks for a letter in the name besides (requireName);
// the first build's asked only that it was not blank, and a restore takes a
// name that build saved, so the letter is the screen's own check.
inline constexpr common::RequiredText kTeacherNameRequired { "TeacherMaster", "TeacherName",
    "Enter Teacher Name" };
inline constexpr common::RequiredText kTeacherShortNameRequired { "TeacherMaster",
    "TeacherShortName", "Enter Teacher Short Name" };

} // namespace masters
