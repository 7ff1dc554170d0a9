/*
 * Registers both compiled resource bundles exactly once: the static's initialiser runs initAll
 * only on the first call.
 */
#include "common/Resources.h"

#include <QtGlobal>

static void initAll()
{
    Q_INIT_RESOURCE(schema);
    Q_INIT_RESOURCE(resources);
}

namespace common {

void InitScorelensResources()
{
    static const bool done = (initAll(), true);
    Q_UNUSED(done);
}

} // namespace common
