#pragma once

namespace averagelists {

// Registers the above and below class-average list screens.
void RegisterAverageForms();

} // namespace averagelists
