#pragma once

// Registers the mark entry and grade band screens.
void RegisterMarkForms();
