#pragma once

// What several screens say of a choice left blank before they act, each
// said once here.
namespace screenkit {

// The two sides of a copy: the subject allotment's copy, the grade bands'
// copy and the promotion entry.
inline constexpr char kSelectFromYear[] = "Select Academic Year On The 'From' Side";
inline constexpr char kSelectFromClass[] = "Select Class On The 'From' Side";
inline constexpr char kSelectFromDivision[] = "Select Division On The 'From' Side";
inline constexpr char kSelectToYear[] = "Select Academic Year On The 'To' Side";
inline constexpr char kSelectToClass[] = "Select Class On The 'To' Side";
inline constexpr char kSelectToDivision[] = "Select Division On The 'To' Side";
// Nothing read on the 'From' side, so nothing stands on the 'To' side.
inline constexpr char kNothingToCopy[] = "Record Does Not Exist On The 'To' Side For Copying";

// The subject option of the lists that compare subjects: the exam analysis,
// the subject averages and the class-average lists.
inline constexpr char kSelectSubjectOption[] = "Select 'Subjects Taken For Rank' Option";

} // namespace screenkit
