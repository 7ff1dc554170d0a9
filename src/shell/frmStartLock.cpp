/*
 * Locks the running program. frmStartLock is a frameless, application-modal rounded window. While
 * it shows, an opaque LockCover hides the main window and the other visible top-level windows are
 * hidden. F10 opens frmStartUnlock, and Esc asks whether to close the program. frmStartUnlock
 * checks the typed ID and password against the session's own values, or against the login's stored
 * row. A match unlocks, and a matching blocked login ends the run. When no login is stored at all,
 * the lock opens without a check. Unlocking removes the cover, shows the hidden windows again,
 * closes the lock and reactivates the main window.
 */
#include "shell/frmStartLock.h"

#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "security/UserRules.h"
#include "shell/EndProgram.h"
#include "shell/mdiScorelens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

// A guarded pointer, so current() returns null once the lock window has been deleted.
QPointer<frmStartLock> g_lock;

// 3645 x 1965 twips at 15 twips a pixel.
const QSize kLockSize(243, 131);

const QColor kCoverColour(18, 40, 76);

// An opaque cover over the whole main window, menus and status bar
// included, that follows its size: what the open screens show (names,
// marks, an entry not saved yet) cannot be read behind the lock.
class LockCover : public QWidget
{
public:
    // The cover is a child of the main window and fills it. Filtering the window's events keeps it
    // sized to the window.
    explicit LockCover(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("lockCover"));
        // An opaque paint over an auto-filled background means nothing beneath shows through.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, kCoverColour);
        setPalette(colours);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After each resize the cover takes the new size and is raised above the window's other
        // children again.
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kCoverColour); }
};

} // namespace

// The parent is the window centred on and covered. With no parent the lock centres on the screen
// and covers nothing.
frmStartLock::frmStartLock(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStartLock"));
    setWindowTitle(QString());
    // The lock is deleted on close, but closeEvent lets a close through only after unlock().
    setAttribute(Qt::WA_DeleteOnClose);
    // Application modality blocks input to every other window of the program while the lock shows.
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kLockSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1
        = new QLabel(QStringLiteral("Your Application Is Locked. Press F10 For Unlocking"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setWordWrap(true);
    Label1->setGeometry(10, 90, 223, 30);
    Label1->hide();

    Form_Load();
    // The newest lock is what current() returns, replacing any earlier one.
    g_lock = this;
}

frmStartLock::~frmStartLock()
{
    // The cover belongs to the main window, not to the lock, so it is deleted here explicitly.
    delete m_cover;
}

frmStartLock *frmStartLock::current()
{
    return g_lock;
}

void frmStartLock::Form_Load()
{
    // A rounded rectangle from (3, 3) to (241, 130), corners of 20 x 20.
    QPainterPath path;
    // The rectangle (3, 3, 238, 127) reaches (241, 130), and radii of 10 give the 20 x 20 corners.
    // The mask clips the window outside this shape, for drawing and for clicks alike.
    path.addRoundedRect(QRectF(3, 3, 238, 127), 10, 10);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void frmStartLock::showLocked()
{
    QWidget *over = parentWidget();
    // The parent's frame geometry centres the lock on the whole main window, title bar included.
    // Without a parent it uses the primary screen's free area, and then 800 x 600.
    const QRect area = over
        ? over->frameGeometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect(0, 0, 800, 600));
    // For example, a parent frame of (0, 0, 1024, 768) has its centre at (511, 383), so the 243 x
    // 131 lock's top left goes to (390, 318).
    move(area.center() - QPoint(width() / 2, height() / 2));
    // The program is covered and hidden before the lock appears.
    hideProgram();
    show();
    raise();
    activateWindow();
    setFocus();
}

void frmStartLock::hideProgram()
{
    if (QWidget *window = parentWidget()) {
        // A later showLocked reuses the existing cover.
        if (!m_cover)
            m_cover = new LockCover(window);
        m_cover->raise();
        m_cover->show();
    }
    // The program's other windows (a chart, a dialog left open) are hidden
    // until the unlock; menus and tooltips close by themselves.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Several windows are skipped: the lock itself, its parent and the main window (the cover
        // handles those), and windows already hidden, so the unlock does not show them. Popups,
        // tooltips and the desktop are skipped too.
        if (window == this || window == parentWidget() || window == mdiScorelens::loaded()
            || !window->isVisible() || window->windowType() == Qt::Popup
            || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Desktop)
            continue;
        window->hide();
        // These are kept as guarded pointers, so a window deleted while the program is locked is
        // simply skipped at the unlock.
        m_hiddenWindows << window;
    }
}

void frmStartLock::showProgramAgain()
{
    // Removing the cover reveals the main window again.
    delete m_cover;
    for (const QPointer<QWidget> &window : std::as_const(m_hiddenWindows))
        if (window)
            window->show();
    m_hiddenWindows.clear();
}

void frmStartLock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This is the same rectangle as the mask, so the gold outline follows the clipped edge.
    const QRectF body(3, 3, 238, 127);
    QPainterPath shape;
    shape.addRoundedRect(body, 10, 10);
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, QColor(18, 40, 76));
    fill.setColorAt(1, QColor(22, 120, 130));
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(232, 178, 58), 1.5));
    p.drawPath(shape);

    // The padlock.
    const QRectF lockBody(22, 50, 46, 38);
    p.setPen(QPen(QColor(232, 178, 58), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // This draws the shackle: the upper half of a 30 x 44 ellipse (angles are in sixteenths of a
    // degree). Its ends are at y 46, joined to the body at y 50 by short lines.
    p.drawArc(QRectF(30, 24, 30, 44), 0, 180 * 16);
    p.drawLine(QPointF(30, 46), QPointF(30, 52));
    p.drawLine(QPointF(60, 46), QPointF(60, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 178, 58));
    p.drawRoundedRect(lockBody, 6, 6);
    p.setBrush(QColor(18, 40, 76));
    p.drawEllipse(QPointF(45, 65), 5, 5);
    // The keyhole is a navy circle with a slot below it.
    p.drawRect(QRectF(43, 66, 4, 12));

    QFont title = font();
    title.setPointSizeF(11.5);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(
        QRectF(80, 26, 155, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Scorelens"));
    QFont line = font();
    line.setPointSizeF(8.5);
    p.setFont(line);
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRectF(80, 50, 155, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Application locked"));
    p.setPen(QColor(232, 178, 58));
    p.drawText(
        QRectF(80, 70, 155, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("F10  Unlock"));
    p.setPen(QColor(255, 255, 255, 160));
    p.drawText(QRectF(80, 88, 155, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Esc  Close the program"));
}

void frmStartLock::Form_KeyDown(int keyCode)
{
    if (keyCode == Qt::Key_F10) {
        // A second F10 brings the open unlock dialog forward instead of making another.
        if (!m_unlock) {
            m_unlock = new frmStartUnlock(this);
            m_unlock->show();
            m_unlock->raise();
            m_unlock->activateWindow();
            m_unlock->txtLoginID->setFocus();
        } else {
            m_unlock->raise();
            m_unlock->activateWindow();
        }
        return;
    }
    if (keyCode == Qt::Key_Escape) {
        // Only Yes ends the program; No leaves the lock as it is.
        if (platform::MsgBox(QStringLiteral("Do You Want To Close 'Velmora - Scorelens' ?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            == platform::MsgAnswer::Yes)
            EndProgram(0);
    }
}

void frmStartLock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 || event->key() == Qt::Key_Escape) {
        Form_KeyDown(event->key());
        return;
    }
    // Other keys are accepted so they go no further.
    event->accept(); // other keys do nothing
}

void frmStartLock::closeEvent(QCloseEvent *event)
{
    // The window system cannot close the lock. Only unlock() sets m_unlocked before its own
    // close().
    if (m_unlocked)
        event->accept();
    else
        event->ignore();
}

void frmStartLock::unlock()
{
    // The dialog is hidden at once and deleted later, because unlock() can run from inside that
    // dialog's own OK handler.
    if (m_unlock) {
        m_unlock->hide();
        m_unlock->deleteLater();
    }
    // m_unlocked is set before close() so that closeEvent accepts. WA_DeleteOnClose then deletes
    // the lock.
    m_unlocked = true;
    showProgramAgain();
    close();
    // The main window gets the focus back and its activation routine is run.
    if (mdiScorelens *main = mdiScorelens::loaded()) {
        main->activateWindow();
        main->MDIForm_Activate();
    }
}

// The dialog is a child of the lock and is deleted with it at the latest. m_lock is what OK and
// Cancel act on.
frmStartUnlock::frmStartUnlock(frmStartLock *lock)
    : QDialog(lock)
    , m_lock(lock)
{
    setObjectName(QStringLiteral("frmStartUnlock"));
    setWindowTitle(QStringLiteral("Unlock"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *label0 = new QLabel(QStringLiteral("Login ID :"), Frame1);
    label0->setObjectName(QStringLiteral("Label3_0"));
    auto *label1 = new QLabel(QStringLiteral("Password :"), Frame1);
    label1->setObjectName(QStringLiteral("Label3_1"));
    txtLoginID = new QLineEdit(Frame1);
    txtLoginID->setObjectName(QStringLiteral("txtLoginID"));
    txtLoginID->setMaxLength(15);
    // Both fields take at most 15 characters through the alphanumeric key filter.
    screenkit::InstallKeyFilter(txtLoginID, common::KeyFilter::AlphaNumeric);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(15);
    txtPassword->setEchoMode(QLineEdit::Password);
    screenkit::InstallKeyFilter(txtPassword, common::KeyFilter::AlphaNumeric);
    label0->setBuddy(txtLoginID);
    label1->setBuddy(txtPassword);

    auto *grid = new QGridLayout(Frame1);
    grid->addWidget(label0, 0, 0);
    grid->addWidget(txtLoginID, 0, 1);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    grid->setColumnMinimumWidth(1, 170);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    txtLoginID->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmStartUnlock::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStartUnlock::cmdCancel_Click);
}

bool frmStartUnlock::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is handled on both fields and does not reach the dialog's default button. On the login
    // ID it moves on to the password.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the password is OK, as at the login: the user is
            // not made to press it again on the button.
            if (watched == txtPassword)
                cmdOK_Click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmStartUnlock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through cmdCancel_Click, which also hands the focus back to the lock.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmStartUnlock::cmdOK_Click()
{
    // Both entries are trimmed, so spaces around the login ID or the password are ignored.
    const QString loginId = txtLoginID->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    if (loginId.isEmpty()) {
        platform::MsgBox(QStringLiteral("Enter Login ID"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        txtLoginID->setFocus();
        return;
    }
    if (password.isEmpty()) {
        platform::MsgBox(QStringLiteral("Enter Password"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        txtPassword->setFocus();
        return;
    }

    // An error while reading any login keeps the lock shut.
    bool anyLogin = false;
    {
        QSqlQuery query = common::ReadAnyLogin();
        if (query.lastError().isValid()) {
            // The lock stays: a failure never unlocks.
            platform::MsgBox(common::engineMessage(query.lastError()), platform::MsgButtons::OK,
                platform::MsgIcon::Critical);
            return;
        }
        anyLogin = query.next();
    }
    // When no login is stored at all there is nothing to check against, so any non-empty pair
    // opens the lock.
    if (!anyLogin) {
        m_lock->unlock();
        return;
    }

    // Both flags stay false unless a login is found and compared below.
    bool matches = false;
    bool blocked = false;
    if (common::gintUserCode == 0) {
        // A run that began as a new installation has no stored login: what
        // was typed at its login is asked.
        matches = loginId.toUpper() == common::gstrLoginId.toUpper()
            && common::MatchesSessionPassword(password, common::gbytLoginPasswordHash);
    } else {
        // The login as it is stored now: the administrator may have blocked
        // it, changed its password or removed it while the run was locked.
        QSqlQuery query(common::gobjConnection());
        query.prepare(QStringLiteral("SELECT LoginId, Password, Block FROM UserPrivilegeMaster "
                                     "WHERE UserCode = :user"));
        query.bindValue(QStringLiteral(":user"), common::gintUserCode);
        // A failed query shows the engine's message and keeps the lock shut.
        if (!query.exec()) {
            platform::MsgBox(common::engineMessage(query.lastError()), platform::MsgButtons::OK,
                platform::MsgIcon::Critical);
            return;
        }
        // No row, meaning the login was removed, leaves matches false, so the typed pair is
        // refused.
        if (query.next()) {
            matches = loginId.toUpper() == query.value(0).toString().toUpper()
                && common::VerifyLoginPassword(password, query.value(1).toString());
            // Any Block value other than exactly "N" counts as blocked, including a null value,
            // which reads as empty.
            blocked = query.value(2).toString() != QLatin1String("N");
        }
    }
    // Blocked is acted on only when the pair matches. A wrong password for a blocked login just
    // gets the retry message.
    if (matches && blocked) {
        endBlockedLogin();
        return;
    }
    if (matches) {
        m_lock->unlock();
        return;
    }
    platform::MsgBox(QStringLiteral("Enter Correct Login ID / Password"), platform::MsgButtons::OK,
        platform::MsgIcon::Information);
    // Both fields are cleared after a refusal, and the focus goes back to the login ID.
    txtLoginID->clear();
    txtPassword->clear();
    txtLoginID->setFocus();
}

void frmStartUnlock::endBlockedLogin()
{
    // The user sees the blocked message before anything is closed.
    platform::MsgBox(QString::fromLatin1(security::kLoginBlocked), platform::MsgButtons::OK,
        platform::MsgIcon::Information);
    // The run ends as the login ends it for a blocked user, without leaving
    // its presence row or its folder behind: this user holds nothing now.
    if (mdiScorelens *main = mdiScorelens::loaded())
        main->setHeartbeatEnabled(false);
    // The steps run in order: heartbeat off, presence ended while the main connection is still
    // open, connection closed, temporary folder deleted, and only then the program ended.
    common::EndPresence(common::gobjConnection());
    common::closeDatabase(QString::fromLatin1(common::kMainConnection));
    common::DeleteTempFolder();
    EndProgram(0);
}

void frmStartUnlock::cmdCancel_Click()
{
    // The dialog is hidden and deleted later. The lock stays up and waits for F10 again.
    hide();
    deleteLater();
    m_lock->activateWindow();
    m_lock->setFocus();
}

} // namespace shell
