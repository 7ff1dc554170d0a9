#pragma once

#include <QString>

class QWidget;

namespace platform {

// The file dialogs a screen asks; a test installs scripted answers.
// An empty result means the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString openFileName(
        QWidget *parent, const QString &title, const QString &directory, const QString &filter)
        = 0;
    virtual QString saveFileName(
        QWidget *parent, const QString &title, const QString &suggested, const QString &filter)
        = 0;
};

FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *dialogs); // nullptr restores the Qt dialogs

} // namespace platform
