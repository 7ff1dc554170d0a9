#pragma once

namespace students {

// Registers the student register, its search, the optional admission number change and the name
// list.
void RegisterStudentForms();

} // namespace students
