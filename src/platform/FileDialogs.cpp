/*
 * Routes file dialogs through a replaceable service. fileDialogs() hands out the installed
 * FileDialogs when one is set. Otherwise it uses a function-local Qt implementation that forwards
 * straight to QFileDialog's static open and save calls.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace platform {

namespace {

class QtFileDialogs final : public FileDialogs
{
public:
    QString openFileName(QWidget *parent, const QString &title, const QString &directory,
        const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, directory, filter);
    }
    QString saveFileName(QWidget *parent, const QString &title, const QString &suggested,
        const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, suggested, filter);
    }
};

// Not owned here: nothing in this file deletes it, so whoever installs a service keeps it alive
// until nullptr is set back.
FileDialogs *g_dialogs = nullptr;

} // namespace

FileDialogs &fileDialogs()
{
    static QtFileDialogs qt;
    return g_dialogs ? *g_dialogs : qt;
}

void setFileDialogs(FileDialogs *dialogs)
{
    g_dialogs = dialogs;
}

} // namespace platform
