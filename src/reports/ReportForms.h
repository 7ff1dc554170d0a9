#pragma once

// Registers the rank card, class list and classwise subject-teacher-marks report screens.
void RegisterReportForms();
