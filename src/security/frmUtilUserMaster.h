#pragma once

#include "screenkit/SingleNameMaster.h"

namespace security {

// The names of the people who use the program; their logins and rights are
// given on the privileges screen.
class frmUtilUserMaster final : public screenkit::SingleNameMaster
{
    Q_OBJECT

public:
    explicit frmUtilUserMaster(QWidget *parent = nullptr);
};

} // namespace security
