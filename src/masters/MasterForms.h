#pragma once

// Registers the reference master screens.
void RegisterMasterForms();
