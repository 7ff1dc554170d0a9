#pragma once

#include "screenkit/SingleNameMaster.h"

namespace masters {

// The states, to which cities belong.
class frmMasStateMaster final : public screenkit::SingleNameMaster
{
    Q_OBJECT

public:
    explicit frmMasStateMaster(QWidget *parent = nullptr);
};

} // namespace masters
