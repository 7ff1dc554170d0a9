#pragma once

#include "screenkit/SingleNameMaster.h"

namespace masters {

// The blood groups offered by the teacher and student records.
class frmMasBloodGroupMaster final : public screenkit::SingleNameMaster
{
    Q_OBJECT

public:
    explicit frmMasBloodGroupMaster(QWidget *parent = nullptr);
};

} // namespace masters
