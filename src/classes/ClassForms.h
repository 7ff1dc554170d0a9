#pragma once

namespace classes {

// Registers the class and division entry and the subject allotment screens.
void RegisterClassForms();

} // namespace classes
