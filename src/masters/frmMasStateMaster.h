#pragma once

#include "screenkit/SingleNameMaster.h"

// The states, to which cities belong.
class frmMasStateMaster final : public screenkit::SingleNameMaster
{
    Q_OBJECT

public:
    explicit frmMasStateMaster(QWidget *parent = nullptr);
};
