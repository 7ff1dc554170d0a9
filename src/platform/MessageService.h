#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace platform {

// Buttons, icon and answer of a message box, as the screens ask for them.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { OK, Cancel, Yes, No };

struct MsgRequest
{
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::Information;
    QString title;
};

// Every message box a screen shows goes through this interface, so that a
// test can script the user's answers and read back what was shown.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer show(const MsgRequest &request) = 0;
};

// The box the Qt service shows for a request, not yet shown. It is at least
// as wide as its title with the frame's icon and buttons, so the title is
// never cut short.
std::unique_ptr<QMessageBox> makeMessageBox(const MsgRequest &request, QWidget *parent = nullptr);

// The message service in use; the Qt one unless a test installed another.
MessageService &messageService();
void setMessageService(MessageService *service); // nullptr restores the Qt one

// A text that ends the run, said once: a later box with exactly this text
// (a failure that reports the same cause) shows nothing. Empty forgets it.
void setSaidOnce(const QString &text);

// The title of every message box that passes none of its own.
inline const char kApplicationTitle[] = "Velmora-Scorelens";

// Shows a message box; an empty title means the application's title.
MsgAnswer MsgBox(const QString &text, MsgButtons buttons = MsgButtons::OK,
    MsgIcon icon = MsgIcon::Information, const QString &title = QString());

} // namespace platform
