/*
 * Shows every message box through one replaceable service. MsgBox fills a MsgRequest, defaulting
 * the title, and passes it to messageService(), which is either the installed service or a
 * function-local Qt one. The Qt service builds the box with makeMessageBox, runs it modally over
 * the active window and maps the pressed button back to MsgAnswer. makeMessageBox maps the
 * request's icon and button enums onto QMessageBox's own and widens the box to fit its title. A
 * text registered with setSaidOnce is answered OK without reaching any service.
 */
#include "platform/MessageService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace platform {

namespace {

class QtMessageService final : public MessageService
{
public:
    MsgAnswer show(const MsgRequest &request) override
    {
        const std::unique_ptr<QMessageBox> box
            = makeMessageBox(request, QApplication::activeWindow());
        switch (box->exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Ok:
            return MsgAnswer::OK;
        default:
            // Any other result, Cancel included, is reported as Cancel.
            return MsgAnswer::Cancel;
        }
    }
};

// The width a frame's title bar needs for `title`: the text in the title
// font (often bold, so a little wider than the box's own font) and the
// frame's icon and its buttons.
int titleBarWidth(const QString &title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    // Text width, plus a tenth for the bold font, plus 3 × 32 + 40 for the frame's icon and
    // buttons; for example, a 200-pixel title needs 200 + 20 + 96 + 40 = 356.
    return text + text / 10 + 3 * 32 + 40;
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const MsgRequest &request, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(request.title);
    box->setText(request.text);
    switch (request.icon) {
    case MsgIcon::None:
        box->setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box->setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    switch (request.buttons) {
    case MsgButtons::OK:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // A message box sizes itself to its text and fixes that size; an empty
    // row as wide as the title bar needs makes the box no narrower.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        // Adds a new bottom row spanning every column, with zero height and a Fixed vertical
        // policy, so that only its width has any effect.
        grid->addItem(new QSpacerItem(titleBarWidth(request.title), 0, QSizePolicy::Minimum,
                          QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

namespace {

QtMessageService &qtService()
{
    static QtMessageService service;
    return service;
}

MessageService *g_service = nullptr;
// Empty means no text is currently said once; only setSaidOnce changes it.
QString g_saidOnce;

} // namespace

MessageService &messageService()
{
    return g_service ? *g_service : qtService();
}

void setSaidOnce(const QString &text)
{
    g_saidOnce = text;
}

void setMessageService(MessageService *service)
{
    g_service = service;
}

MsgAnswer MsgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title)
{
    // Checked before any service is asked, so a test's service also never sees the repeated text.
    if (!platform::g_saidOnce.isEmpty() && text == platform::g_saidOnce)
        return MsgAnswer::OK;
    MsgRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    request.title = title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title;
    return platform::messageService().show(request);
}

} // namespace platform
