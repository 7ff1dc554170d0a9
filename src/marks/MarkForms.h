#pragma once

namespace marks {

// Registers the mark entry and grade band screens.
void RegisterMarkForms();

} // namespace marks
