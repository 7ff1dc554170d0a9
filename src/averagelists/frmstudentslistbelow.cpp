/*
 * Builds the below-average student list as a StudentsListScreen, passing it the Below side and its
 * title texts; the class itself adds no behaviour.
 */
#include "averagelists/frmstudentslistbelow.h"

namespace averagelists {

frmstudentslistbelow::frmstudentslistbelow(QWidget *parent)
    : StudentsListScreen(QStringLiteral("frmstudentslistbelow"),
        { averagelists::ListSide::Below, QStringLiteral("List Of Students Below Class Average"),
            QStringLiteral("List Of Students Below Class Average"), 27,
            QStringLiteral(" Division :"), 27, false, true },
        parent)
{
}

} // namespace averagelists
