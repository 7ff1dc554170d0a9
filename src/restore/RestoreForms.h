#pragma once

namespace restore {

// Registers the backup and restore screen.
void RegisterRestoreForms();

} // namespace restore
