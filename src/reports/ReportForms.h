#pragma once

namespace reports {

// Registers the rank card, class list and classwise subject-teacher-marks report screens.
void RegisterReportForms();

} // namespace reports
