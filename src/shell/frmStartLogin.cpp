/*
 * Builds and runs the frameless sign-in window that stands before the main window. Its look is
 * painted once into pixmaps: a background sheet, plus a normal and a highlighted picture for each
 * button, which hover events swap. Sign-in trims both entries and checks the password against the
 * stored hash of each row whose login ID matches without regard to case. It then reports a wrong
 * or blocked login, or fills the session globals, loads the school master data and hands over to
 * the main window with the menus the user's rights grant. An empty login table counts as a new
 * installation and opens the main window with no check, while Esc, Cancel or a window-system close
 * before the hand-over ends the program.
 */
#include "shell/frmStartLogin.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Passwords.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "security/UserRules.h"
#include "security/UserStore.h"
#include "shell/EndProgram.h"
#include "shell/mdiScorelens.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace shell {

// A clickable picture: it draws whatever pixmap it was given and reports every mouse move or entry
// over it through mouseMoved, which the login window uses to swap in the highlighted picture.
PictureButton::PictureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Without focus, a click leaves the keyboard focus in the login or password field.
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // update schedules a repaint, so a new picture shows at once when the hover handlers swap it.
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The pixmap is scaled to the whole button rectangle; the login's pictures are made at exactly
    // the button size, so nothing stretches.
    p.drawPixmap(rect(), m_picture);
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    // Fires on every move, not only the first, so repeated swaps to the same picture are normal.
    emit mouseMoved();
    QAbstractButton::mouseMoveEvent(event);
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    // Entering also counts, so the highlight appears before the first move inside the button.
    emit mouseMoved();
    QAbstractButton::enterEvent(event);
}

namespace {

// Guarded pointer to the standing login window; it turns null by itself once the window is
// deleted, and unloadLogin clears it earlier.
QPointer<frmStartLogin> g_login;

// Fixed size of the window. Every rectangle below is in its coordinates: the left 176 pixels are
// the coloured band, and the fields start at x = 206 on the light sheet.
const QSize kLoginSize(480, 290);
const QColor kNavy(18, 40, 76);
const QColor kTeal(22, 120, 130);
const QColor kGold(232, 178, 58);
const QRect kLoginField(206, 106, 244, 30);
const QRect kPasswordField(206, 168, 244, 30);
// OK and Cancel share one 118 by 36 size, which buttonPicture takes from kOkButton for both.
const QRect kOkButton(206, 226, 118, 36);
const QRect kCancelButton(332, 226, 118, 36);

// Draws the lens emblem with every measure a fraction of r, so it scales to any square. For r of
// 70 by 70 at (54, 52), the ring starts at (61, 59), is 38.5 wide, and its pen is 6.3 thick.
void drawLogo(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kGold, r.width() * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.1, r.width() * 0.55,
        r.height() * 0.55));
    // The handle runs from inside the ring's lower right out to 86% of r, with the round cap set
    // above.
    p.drawLine(QPointF(r.left() + r.width() * 0.58, r.top() + r.height() * 0.58),
        QPointF(r.left() + r.width() * 0.86, r.top() + r.height() * 0.86));
    // Three bars inside the lens.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bars stand on one baseline at 52% of r's height and grow taller left to right. With r 70
    // wide, each bar is 4.9 wide and starts 7.35 after the previous one (1.5 units).
    const double base = r.top() + r.height() * 0.52;
    const double unit = r.width() * 0.07;
    const double heights[] = { 0.12, 0.2, 0.28 };
    for (int i = 0; i < 3; ++i) {
        const double h = r.height() * heights[i];
        p.drawRoundedRect(
            QRectF(r.left() + r.width() * 0.24 + i * unit * 1.5, base - h, unit, h), 1.5, 1.5);
    }
}

// Paints the whole static face of the window once, including heading, captions and frame; the edit
// fields and button pictures are separate widgets laid over it at the rectangles above.
QPixmap backgroundPicture()
{
    QPixmap pixmap(kLoginSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The light sheet on the right.
    p.fillRect(QRect(QPoint(0, 0), kLoginSize), QColor(246, 248, 251));

    // The band on the left: the product's colours, the lens and the name.
    const QRectF band(0, 0, 176, kLoginSize.height());
    QLinearGradient g(band.topLeft(), band.bottomRight());
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kTeal);
    p.fillRect(band, g);
    p.setPen(QPen(QColor(255, 255, 255, 20), 1));
    // Faint lines every 18 pixels from y = 24, across the band only.
    for (int y = 24; y < kLoginSize.height(); y += 18)
        p.drawLine(QPointF(0, y), QPointF(band.right(), y));
    p.setPen(QPen(QColor(232, 178, 58, 90), 2));
    p.drawLine(QPointF(22, 0), QPointF(22, kLoginSize.height()));
    drawLogo(p, QRectF(54, 52, 70, 70));

    QFont name(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 136, band.width(), 34), Qt::AlignCenter, QStringLiteral("Scorelens"));
    QFont tag(QStringLiteral("DejaVu Sans"), 8);
    p.setFont(tag);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(10, 170, band.width() - 20, 40),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        QStringLiteral("Marks, ranks and reports\nfor the examination office"));
    p.setPen(QColor(232, 178, 58, 220));
    p.drawText(QRectF(0, kLoginSize.height() - 30, band.width(), 20), Qt::AlignCenter,
        QStringLiteral("Velmora"));

    // The sheet's heading and field captions.
    QFont heading(QStringLiteral("DejaVu Sans"), 15, QFont::Bold);
    p.setFont(heading);
    p.setPen(kNavy);
    p.drawText(
        QRectF(206, 26, 250, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sign in"));
    QFont hint(QStringLiteral("DejaVu Sans"), 8);
    p.setFont(hint);
    p.setPen(QColor(96, 110, 130));
    // The hint occupies y 56 to 74, where the new-installation note may cover it.
    p.drawText(QRectF(206, 56, 250, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Enter your login ID and password"));
    QFont caption(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
    p.setFont(caption);
    p.setPen(QColor(60, 74, 96));
    p.drawText(
        QRectF(206, 86, 250, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LOGIN ID"));
    p.drawText(
        QRectF(206, 148, 250, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PASSWORD"));

    p.setPen(QPen(QColor(197, 208, 222), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1-pixel border on whole pixels just inside the edges.
    p.drawRect(QRectF(0.5, 0.5, kLoginSize.width() - 1, kLoginSize.height() - 1));
    // Gold strip along the bottom of the sheet only, from the band's edge at x = 176 to the right
    // side.
    p.fillRect(QRectF(176, kLoginSize.height() - 4, kLoginSize.width() - 176, 4), kGold);
    return pixmap;
}

// Paints one button face at the OK size. primary selects the teal gradient with white text,
// otherwise a white face with navy text; highlighted brightens the face and thickens the border.
QPixmap buttonPicture(const QString &text, bool primary, bool highlighted)
{
    const QSize size = kOkButton.size();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps a 2-pixel border inside the pixmap.
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    if (primary) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, highlighted ? QColor(30, 150, 160) : kTeal);
        g.setColorAt(1, highlighted ? kTeal : QColor(16, 92, 104));
        p.setPen(highlighted ? QPen(kGold, 2) : Qt::NoPen);
        p.setBrush(g);
    } else {
        p.setPen(QPen(highlighted ? kNavy : QColor(170, 182, 198), highlighted ? 2 : 1));
        p.setBrush(highlighted ? QColor(232, 238, 245) : Qt::white);
    }
    p.drawRoundedRect(r, 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    p.setFont(font);
    p.setPen(primary ? Qt::white : kNavy);
    p.drawText(r, Qt::AlignCenter, text);
    return pixmap;
}

// Makes a hidden label that keeps a pixmap, so the hover handlers copy pictures from these labels
// instead of painting again.
QLabel *holder(QWidget *parent, const char *name, const QPixmap &pixmap)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    // Outside the visible part of the window, as holders of the pictures.
    label->setGeometry(QRect(QPoint(kLoginSize.width() + 10, 0), pixmap.size()));
    label->hide();
    return label;
}

} // namespace

// Frameless top-level window of fixed size, deleted when closed.
frmStartLogin::frmStartLogin()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStartLogin"));
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/resources/icon.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kLoginSize);

    // The background label must come first, because children created later stack above it.
    buildBackground();
    buildLoginFields();
    buildPictureButtons();
    buildNewInstallationNote();
    buildExitButton();
    // Connections come last, after every widget they name exists.
    connectHandlers();

    // Centred on the primary screen's free area; without a primary screen the window keeps its
    // default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // From here on, current() returns this window.
    g_login = this;
}

void frmStartLogin::buildBackground()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(backgroundPicture());
    Image1->setGeometry(rect());
    // Mouse tracking lets moves with no button pressed reach the event filter, which resets the
    // button pictures.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
}

void frmStartLogin::buildLoginFields()
{
    const QString fieldStyle = QStringLiteral(
        "QLineEdit { border: 1px solid #b8c4d4; border-radius: 5px; padding: 3px 8px;"
        " background: white; color: #12284c; font-size: 11pt; }"
        "QLineEdit:focus { border: 2px solid #167882; }");
    txtLoginID = new QLineEdit(this);
    txtLoginID->setObjectName(QStringLiteral("txtLoginID"));
    // Both fields take at most 15 characters, and the shared key filter is set to AlphaNumeric for
    // each.
    txtLoginID->setMaxLength(15);
    txtLoginID->setGeometry(kLoginField);
    txtLoginID->setStyleSheet(fieldStyle);
    screenkit::InstallKeyFilter(txtLoginID, common::KeyFilter::AlphaNumeric);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(15);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(kPasswordField);
    txtPassword->setStyleSheet(fieldStyle);
    screenkit::InstallKeyFilter(txtPassword, common::KeyFilter::AlphaNumeric);
    // The window also filters the fields' events, for Enter and for the password losing focus.
    txtLoginID->installEventFilter(this);
    txtPassword->installEventFilter(this);
}

void frmStartLogin::buildPictureButtons()
{
    ImgOK1 = holder(this, "ImgOK1", buttonPicture(QStringLiteral("OK"), true, false));
    ImgOK2 = holder(this, "ImgOK2", buttonPicture(QStringLiteral("OK"), true, true));
    ImgCancel1 = holder(this, "ImgCancel1", buttonPicture(QStringLiteral("Cancel"), false, false));
    ImgCancel2 = holder(this, "ImgCancel2", buttonPicture(QStringLiteral("Cancel"), false, true));

    ImgOK = new shell::PictureButton(this);
    ImgOK->setObjectName(QStringLiteral("ImgOK"));
    ImgOK->setGeometry(kOkButton);
    ImgOK->setPicture(ImgOK1->pixmap());
    ImgCancel = new shell::PictureButton(this);
    ImgCancel->setObjectName(QStringLiteral("ImgCancel"));
    ImgCancel->setGeometry(kCancelButton);
    ImgCancel->setPicture(ImgCancel1->pixmap());
}

void frmStartLogin::buildNewInstallationNote()
{
    // On a new installation nobody can know a login: say that any will do.
    lblNewInstallation = new QLabel(
        QStringLiteral(
            "New installation: any login ID and password enter, to create the first user."),
        this);
    lblNewInstallation->setObjectName(QStringLiteral("lblNewInstallation"));
    lblNewInstallation->setWordWrap(true);
    // Same spot as the hint "Enter your login ID and password". Its background #f6f8fb is the
    // sheet colour (246, 248, 251), so when shown it covers that hint.
    lblNewInstallation->setGeometry(QRect(206, 52, 250, 34));
    lblNewInstallation->setStyleSheet(QStringLiteral(
        "QLabel { background: #f6f8fb; color: #a0521c; font: bold 8pt 'DejaVu Sans'; }"));
    {
        QSqlQuery query = common::ReadAnyLogin();
        // The note shows only for a readable, empty login table. lastError is checked before
        // next(), so a read error hides the note instead of counting as an empty table.
        lblNewInstallation->setVisible(!query.lastError().isValid() && !query.next());
    }
}

void frmStartLogin::buildExitButton()
{
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Parked outside the window and hidden; Esc reaches it through click().
    cmdExit->setGeometry(QRect(QPoint(kLoginSize.width() + 10, 60), QSize(80, 26)));
    cmdExit->hide();
}

void frmStartLogin::connectHandlers()
{
    connect(ImgOK, &QAbstractButton::clicked, this, &frmStartLogin::ImgOK_Click);
    connect(ImgCancel, &QAbstractButton::clicked, this, &frmStartLogin::ImgCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmStartLogin::cmdExit_Click);
    // mouseMoved drives the hover pictures; clicked drives sign-in and exit.
    connect(ImgOK, &shell::PictureButton::mouseMoved, this, &frmStartLogin::ImgOK_MouseMove);
    connect(
        ImgCancel, &shell::PictureButton::mouseMoved, this, &frmStartLogin::ImgCancel_MouseMove);
}

frmStartLogin::~frmStartLogin() = default;

frmStartLogin *frmStartLogin::current()
{
    // Null when no login window stands, including right after unloadLogin.
    return g_login;
}

bool frmStartLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseMove) {
        Image1_MouseMove();
        // Returning false lets the move go on to the label and the window's own handlers.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and keypad Enter both count.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtLoginID) {
                // Enter in the ID field moves on to the password instead of signing in; true keeps
                // the key from the field.
                txtPassword->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == txtPassword) {
                // Enter in the password field signs in, as a click on OK does.
                ImgOK_Click();
                return true;
            }
        }
    }
    // The working date is read again each time the password box loses focus, so it is ready before
    // the main window loads; the event still reaches the field.
    if (watched == txtPassword && event->type() == QEvent::FocusOut)
        LoadLastApplicationDate();
    return QWidget::eventFilter(watched, event);
}

void frmStartLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc takes the same path as a click on the hidden Exit button.
        cmdExit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmStartLogin::mousePressEvent(QMouseEvent *event)
{
    // Stores where in the window the press was. A press at global (500, 300) on a window whose top
    // left is at (400, 200) stores (100, 100).
    m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

// Continuing the example, dragging to (520, 310) moves the top left to (420, 210), so the grabbed
// point stays under the cursor.
void frmStartLogin::mouseMoveEvent(QMouseEvent *event)
{
    // A window without a frame is moved by its picture.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragFrom);
    // Any move over the bare window also returns both buttons to their plain pictures.
    Image1_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// Only one button is highlighted at a time: hovering OK returns Cancel to plain, and
// ImgCancel_MouseMove does the reverse.
void frmStartLogin::ImgOK_MouseMove()
{
    ImgOK->setPicture(ImgOK2->pixmap());
    ImgCancel->setPicture(ImgCancel1->pixmap());
}

void frmStartLogin::ImgCancel_MouseMove()
{
    ImgCancel->setPicture(ImgCancel2->pixmap());
    ImgOK->setPicture(ImgOK1->pixmap());
}

// Called for moves over the background, so leaving a button for the background clears its
// highlight.
void frmStartLogin::Image1_MouseMove()
{
    ImgOK->setPicture(ImgOK1->pixmap());
    ImgCancel->setPicture(ImgCancel1->pixmap());
}

void frmStartLogin::ImgCancel_Click()
{
    // Cancel, Exit, Esc and a close before sign-in all end with code 0.
    EndProgram(0);
}

void frmStartLogin::cmdExit_Click()
{
    EndProgram(0);
}

void frmStartLogin::LoadLastApplicationDate()
{
    // The calendar's last day is the working date only until the main window
    // has narrowed it to the current year: the password box loses the focus
    // again as the sign-in hands over (and a sign-in after a restore finds
    // the main window loaded and narrowed already), and the screens must take
    // the date the status bar shows.
    if (mdiScorelens::loaded())
        return;
    QSqlQuery query = common::ReadLastWorkingDay();
    // On a failed read the previous working date stays.
    if (query.lastError().isValid())
        return; // the login's own query reports a broken connection
    // No row gives a null date; otherwise the first column of the first row becomes the working
    // date.
    common::gdtApplicationDate = query.next() ? common::DayOf(query.value(0)) : QDate();
}

void frmStartLogin::ImgOK_Click()
{
    // Read again here, because OK or Enter may be pressed without the focus ever leaving the
    // password box.
    LoadLastApplicationDate();
    // Surrounding spaces are dropped before any check, so an entry of spaces only counts as empty.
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
    // The session's login ID and password hash are set before NewInstallation, which may open the
    // main window at once.
    common::gstrLoginId = loginId;
    common::gbytLoginPasswordHash = common::SessionPasswordHash(password);

    NewInstallation();
    // On a new installation NewInstallation has already opened the main window, or failed to;
    // either way no login is checked.
    if (mblnNewInstallation)
        return;

    // The login ID is compared without regard to case; the password only
    // through its stored hash, never in SQL.
    struct Login
    {
        int userCode;
        QString userName;
        bool blocked;
    };
    // Holds every row whose stored hash accepts the password; one login ID may match several user
    // rows, which arrive in UserCode order.
    QList<Login> matches;
    {
        QSqlQuery query(common::gobjConnection());
        query.prepare(
            QStringLiteral("SELECT a.UserCode, a.Password, a.Block, b.UserName "
                           "FROM UserPrivilegeMaster a, UserMaster b "
                           "WHERE upper(a.LoginId) = upper(:login) AND a.UserCode = b.UserCode "
                           "ORDER BY a.UserCode"));
        query.bindValue(QStringLiteral(":login"), loginId);
        query.exec();
        // A read cut short must not turn into "Enter Correct Login ID And Password".
        if (!screenkit::readRowsOrTell(query, [&] {
                // Rows whose password does not verify are skipped; any Block value other than
                // exactly "N" marks the row blocked.
                if (common::VerifyLoginPassword(password, query.value(1).toString()))
                    matches.append({ query.value(0).toInt(), query.value(3).toString(),
                        query.value(2).toString() != QLatin1String("N") });
            }))
            return;
    }
    // A wrong ID and a wrong password give the same message, and both fields are emptied.
    if (matches.isEmpty()) {
        platform::MsgBox(QStringLiteral("Enter Correct Login ID And Password"),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
        txtLoginID->clear();
        txtPassword->clear();
        txtLoginID->setFocus();
        return;
    }
    const bool anyUnblocked
        = std::any_of(matches.cbegin(), matches.cend(), [](const Login &l) { return !l.blocked; });
    // The login is refused only when every matching row is blocked; one unblocked row is enough to
    // go on.
    if (!anyUnblocked) {
        platform::MsgBox(QString::fromLatin1(security::kLoginBlocked), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        // The main connection is closed before the program ends.
        common::closeDatabase(QString::fromLatin1(common::kMainConnection));
        EndProgram(0);
        return;
    }

    // The match with the lowest UserCode supplies the session's user.
    const Login &user = matches.first();
    common::gstrUserName = user.userName;
    common::gintUserCode = user.userCode;
    common::gstrLoginId = loginId;
    // The privilege user code starts equal to the user's own code.
    common::gintPrivilegeUserCode = user.userCode;
    common::gbytLoginPasswordHash = common::SessionPasswordHash(password);
    QString error;
    // Without the school master data the user stays at the login window after a critical message,
    // with the session globals already set.
    if (!common::LoadSchoolMaster(&error)) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    LoadApplication();
}

// Decides whether the login table is empty. If it is, opens the main window with no check and
// unloads the login, leaving mblnNewInstallation set for the caller.
void frmStartLogin::NewInstallation()
{
    // Reset on every call, so an earlier attempt's result never carries over.
    mblnNewInstallation = false;
    bool empty = false;
    {
        QSqlQuery query = common::ReadAnyLogin();
        if (query.lastError().isValid()) {
            // Not a new installation as far as anyone can tell: the login's
            // own lookup reports the failure.
            return;
        }
        // Any row at all means logins exist, so the normal lookup follows.
        empty = !query.next();
    }
    if (!empty)
        return;
    mdiScorelens *main = mdiScorelens::load();
    // Set even when the main window failed to load, so ImgOK_Click stops instead of looking up a
    // login.
    mblnNewInstallation = true;
    if (!main)
        return; // the main window could not start; the program ends
    screenkit::ShowUtilityMenus();
    main->showMainWindow();
    unloadLogin();
}

// Loads the main window, grants one menu item per opened-form row of the user, then shows it and
// unloads the login; if the main window cannot load, the login window stays.
void frmStartLogin::LoadApplication()
{
    mdiScorelens *main = mdiScorelens::load();
    if (!main)
        return;
    {
        QSqlQuery query = security::ReadOpenedForms(common::gintUserCode);
        // The menus of the rights read before a failure are still granted:
        // the user is told, and holds no right he was not given.
        screenkit::readRowsOrTell(
            query, [&] { main->grantMenuItem(QStringLiteral("mnu") + query.value(0).toString()); });
    }
    // Shown only after every readable row has been granted.
    main->showMainWindow();
    unloadLogin();
}

void frmStartLogin::closeEvent(QCloseEvent *event)
{
    // Closed by the window system (Alt+F4) before anyone logged in: nothing
    // else of the program is visible, so this is Exit.
    event->accept();
    // unloadLogin sets m_unloading first, so a close arriving after the hand-over does not end the
    // program.
    if (!m_unloading)
        EndProgram(0);
}

// Hands over: the window hides at once and is deleted later from the event loop, so ImgOK_Click,
// still running when this is called, returns before the object goes away.
void frmStartLogin::unloadLogin()
{
    m_unloading = true;
    hide();
    deleteLater();
    // Cleared now rather than at deletion, so current() is null from the hand-over on; the check
    // leaves a newer login window's pointer alone.
    if (g_login == this)
        g_login = nullptr;
}

} // namespace shell
