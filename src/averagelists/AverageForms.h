#pragma once

// Registers the above and below class-average list screens.
void RegisterAverageForms();
