#pragma once

namespace students {

// Registers the admission, relieving and promotion screens and their searches.
void RegisterAdmissionForms();

} // namespace students
