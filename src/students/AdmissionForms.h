#pragma once

// Registers the admission, relieving and promotion screens and their searches.
void RegisterAdmissionForms();
