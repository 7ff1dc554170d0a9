#pragma once

#include "common/SavedTextRules.h"

// The texts the reference masters require and the names each keeps apart,
// for their screens and for a restore's check of a backup's masters. The
// names are keys of the database besides (its unique indexes, by upper()),
// which a restore reads from the schema; the screens compare them as the
// rules below say, so that a name a screen takes for another is refused by
// a restore too.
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
// The Teacher Master asks for a letter in a name typed besides
// (requireName); the first build's asked only that it was not blank, and a
// restore takes a name that build saved, so the letter is the screen's own
// check, and a name saved so is saved again while the clerk leaves it as it
// stands.
inline constexpr common::RequiredText kTeacherNameRequired { "TeacherMaster", "TeacherName",
    "Enter Teacher Name" };
inline constexpr common::RequiredText kTeacherShortNameRequired { "TeacherMaster",
    "TeacherShortName", "Enter Teacher Short Name" };

// The state, city, exam and blood group names: the name typed and the
// stored ones each trimmed and by the engine's upper(); a city's within its
// state.
inline constexpr common::KeptApartNames kStateNamesApart { "StateMaster", "", "StateName",
    common::NameComparison::TrimmedEngineUpper, false, "State Name Already Exists" };
inline constexpr common::KeptApartNames kCityNamesApart { "CityMaster", "StateCode", "CityName",
    common::NameComparison::TrimmedEngineUpper, false,
    "City Name Already Exists For The Selected State Name" };
inline constexpr common::KeptApartNames kExamNamesApart { "ExamMaster", "", "ExamName",
    common::NameComparison::TrimmedEngineUpper, false, "Exam Name Already Exists" };
inline constexpr common::KeptApartNames kBloodGroupNamesApart { "BloodGroupMaster", "",
    "BloodGroupName", common::NameComparison::TrimmedEngineUpper, false,
    "Blood Group Name Already Exists" };
// The subject, salutation and teacher names: the name typed trimmed, the
// stored ones as they stand, each by the engine's upper(). A subject's name
// is compared with the names and its short name with the short names, told
// by one message.
inline constexpr common::KeptApartNames kSubjectNamesApart { "SubjectMaster", "", "SubjectName",
    common::NameComparison::EngineUpper, false, "Subject Name/Short Name Already Exists" };
inline constexpr common::KeptApartNames kSubjectShortNamesApart { "SubjectMaster", "",
    "SubjectShortName", common::NameComparison::EngineUpper, false,
    "Subject Name/Short Name Already Exists" };
inline constexpr common::KeptApartNames kSalutationNamesApart { "SalutationMaster", "",
    "SalutationName", common::NameComparison::EngineUpper, false,
    "Salutation Name Already Exists" };
inline constexpr common::KeptApartNames kTeacherNamesApart { "TeacherMaster", "", "TeacherName",
    common::NameComparison::EngineUpper, false, "Teacher Name Already Exists" };
inline constexpr common::KeptApartNames kTeacherShortNamesApart { "TeacherMaster", "",
    "TeacherShortName", common::NameComparison::EngineUpper, false,
    "Teacher Short Name Already Exists" };

} // namespace masters
