#pragma once

#include "averagelists/StudentsListScreen.h"

namespace averagelists {

// The students whose marks lie below the class average or a given value.
class frmstudentslistbelow : public StudentsListScreen
{
    Q_OBJECT

public:
    explicit frmstudentslistbelow(QWidget *parent = nullptr);
};

} // namespace averagelists
