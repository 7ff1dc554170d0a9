#include "shell/FormCatalogue.h"

#include "common/ChildForms.h"

namespace {

template<class T>
void add(const char *name)
{
    RegisterForm(QString::fromLatin1(name), [] { return new T(); });
}

} // namespace

void RegisterAllForms()
{
    // One line per screen, grouped by menu.
}
