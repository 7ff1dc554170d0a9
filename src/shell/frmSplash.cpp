/*
 * Plays the start screen. SplashMovie draws a 2.2-second eased animation over the start picture,
 * or over a gradient when the picture is missing. Its Enter and Leave buttons emit
 * FSCommand("quit", "enter") or FSCommand("quit", "true"). frmSplash owns the movie and refuses a
 * second copy in Form_Load. On its first show it prepares the temporary folder and extracts the
 * picture. It then routes the command: "true" ends the program, while "enter" opens the databases,
 * shows frmStartLogin and hides the splash. The keyboard and the window's close button act through
 * the movie's buttons.
 */
#include "shell/frmSplash.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "shell/EndProgram.h"
#include "shell/frmStartLogin.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtMath>

namespace shell {

namespace {

const QColor kNavy(18, 40, 76);
const QColor kTeal(22, 120, 130);
const QColor kGold(232, 178, 58);
constexpr int kOpeningMs = 2200;

// This is a cubic ease-out: t is clamped to 0..1, starts fast and finishes slowly. For t = 0.5 it
// gives 1 − 0.125 = 0.875.
double easeOut(double t)
{
    t = qBound(0.0, t, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// A part of the opening that runs from `from` to `to` (fractions of it).
double phase(double p, double from, double to)
{
    // Maps the whole opening's progress onto one part's own 0..1. For example, phase(0.25, 0.05,
    // 0.45) = easeOut(0.5) = 0.875. Before `from` the clamp gives 0, and after `to` it gives 1.
    return easeOut((p - from) / (to - from));
}

} // namespace

SplashMovie::SplashMovie(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("swfSplash"));
    // The placeholders %1..%5 are the text colour, background, border, hover background and
    // pressed background, filled in per button below.
    const QString buttonStyle = QStringLiteral(
        "QPushButton { color: %1; background: %2; border: 2px solid %3; border-radius: 20px;"
        " font: bold 12pt 'DejaVu Sans'; padding: 6px 28px; }"
        "QPushButton:hover { background: %4; }"
        "QPushButton:pressed { background: %5; }");
    m_enter = new QPushButton(QStringLiteral("Enter"), this);
    m_enter->setObjectName(QStringLiteral("enter"));
    m_enter->setCursor(Qt::PointingHandCursor);
    m_enter->setStyleSheet(buttonStyle.arg(QStringLiteral("#12284c"), QStringLiteral("#e8b23a"),
        QStringLiteral("#e8b23a"), QStringLiteral("#f2c764"), QStringLiteral("#c8962c")));
    m_leave = new QPushButton(QStringLiteral("Leave"), this);
    m_leave->setObjectName(QStringLiteral("leave"));
    m_leave->setCursor(Qt::PointingHandCursor);
    m_leave->setStyleSheet(buttonStyle.arg(QStringLiteral("white"),
        QStringLiteral("rgba(255,255,255,20)"), QStringLiteral("rgba(255,255,255,150)"),
        QStringLiteral("rgba(255,255,255,45)"), QStringLiteral("rgba(255,255,255,70)")));
    m_enter->setFixedSize(150, 44);
    m_leave->setFixedSize(150, 44);
    // The argument texts are what swfSplash_FSCommand tests: "enter" opens the databases and
    // "true" ends the program.
    connect(m_enter, &QPushButton::clicked, this,
        [this] { emit FSCommand(QStringLiteral("quit"), QStringLiteral("enter")); });
    connect(m_leave, &QPushButton::clicked, this,
        [this] { emit FSCommand(QStringLiteral("quit"), QStringLiteral("true")); });

    // The 30 ms timer gives about 33 repaints a second while the opening runs; tick stops it at
    // the end.
    m_frames = new QTimer(this);
    m_frames->setInterval(30);
    connect(m_frames, &QTimer::timeout, this, &SplashMovie::tick);
    // setMovie restarts this clock, so the animation is timed from the moment a movie is set.
    m_clock.start();
}

void SplashMovie::setMovie(const QString &file)
{
    m_file = file;
    // A file that does not load as a picture leaves a null pixmap, and paintEvent then draws the
    // gradient instead.
    m_picture = QPixmap(file);
    m_clock.restart();
    m_frames->start();
    update();
}

bool SplashMovie::isPlaying() const
{
    // Any non-empty file name counts as playing, even when its picture failed to load.
    return !m_file.isEmpty();
}

double SplashMovie::progress() const
{
    // For example, 1100 ms after setMovie gives 0.5, and from 2200 ms on it stays at 1. With no
    // file the drawing stays at its first frame.
    return m_file.isEmpty() ? 0.0 : qMin(1.0, double(m_clock.elapsed()) / kOpeningMs);
}

void SplashMovie::tick()
{
    // The update after stopping still draws the final frame, at progress 1.
    if (progress() >= 1.0)
        m_frames->stop();
    update();
}

void SplashMovie::resizeEvent(QResizeEvent *)
{
    // The buttons sit at 80% of the height, either side of the centre with a 24 px gap. At 800 x
    // 600, Enter spans x 238–388 and Leave x 412–562, both at y 480.
    const int y = int(height() * 0.80);
    m_enter->move(width() / 2 - m_enter->width() - 12, y);
    m_leave->move(width() / 2 + 12, y);
}

void SplashMovie::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r = rect();
    if (!m_picture.isNull()) {
        p.drawPixmap(r, m_picture, QRectF(m_picture.rect()));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, kNavy);
        g.setColorAt(1, kTeal);
        p.fillRect(r, g);
    }
    const double pr = progress();
    // Every size scales with the width against an 800 px design, so s = 1 at the normal size.
    const double s = r.width() / 800.0;

    // The bars of a rank list rise one after the other.
    const double values[] = { 0.45, 0.62, 0.54, 0.78, 0.69, 0.92, 0.84 };
    const int n = int(sizeof values / sizeof values[0]);
    const QRectF chart(r.width() * 0.18, r.height() * 0.50, r.width() * 0.64, r.height() * 0.22);
    const double slot = chart.width() / n;
    for (int i = 0; i < n; ++i) {
        // Bar i grows over 0.4 of the opening, starting at 0.05 + 0.06·i. Bar 0 grows over
        // 0.05–0.45 and bar 6 over 0.41–0.81.
        const double grow = phase(pr, 0.05 + i * 0.06, 0.45 + i * 0.06);
        const double h = chart.height() * values[i] * grow;
        const QRectF bar(chart.left() + i * slot + slot * 0.2, chart.bottom() - h, slot * 0.6, h);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, QColor(232, 178, 58, 230));
        g.setColorAt(1, QColor(232, 178, 58, 60));
        QPainterPath path;
        path.addRoundedRect(bar, 4 * s, 4 * s);
        p.fillPath(path, g);
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    p.drawLine(
        QPointF(chart.left(), chart.bottom() + 1), QPointF(chart.right(), chart.bottom() + 1));

    // The lens sweeps in over the bars and settles on the best one.
    const double sweep = phase(pr, 0.35, 0.9);
    // The lens ends over the middle of slot 5, the tallest bar (0.92). It starts one slot left of
    // the chart and low down.
    const QPointF lensEnd(chart.left() + 5.5 * slot, chart.top() - chart.height() * 0.05);
    const QPointF lensStart(chart.left() - slot, chart.top() + chart.height() * 0.6);
    const QPointF lens = lensStart + (lensEnd - lensStart) * sweep;
    const double radius = 34 * s;
    // The lens is fully opaque once two thirds of the sweep is done (0.67 × 1.5 ≈ 1).
    p.setOpacity(qMin(1.0, sweep * 1.5));
    p.setPen(QPen(kGold, 7 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(lens, radius, radius);
    p.drawLine(
        lens + QPointF(radius * 0.72, radius * 0.72), lens + QPointF(radius * 1.5, radius * 1.5));
    p.setOpacity(1.0);

    // The name and the line under it fade in.
    const double title = phase(pr, 0.2, 0.7);
    p.setOpacity(title);
    QFont big(QStringLiteral("DejaVu Sans"), int(54 * s), QFont::Bold);
    p.setFont(big);
    p.setPen(Qt::white);
    // The title box starts 20 scaled pixels lower and slides up into place as it fades in.
    const QRectF titleBox(
        0, r.height() * 0.14 + (1 - title) * 20 * s, r.width(), r.height() * 0.16);
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Scorelens"));
    QFont small(QStringLiteral("DejaVu Sans"), int(15 * s));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(0, titleBox.bottom(), r.width(), r.height() * 0.06), Qt::AlignCenter,
        QStringLiteral("Marks, rank lists and reports for the examination office"));
    p.setPen(QPen(kGold, 2 * s));
    // The gold rule grows outward from the centre to 160 scaled pixels on each side.
    const double rule = 160 * s * phase(pr, 0.4, 0.9);
    const double ruleY = titleBox.bottom() + r.height() * 0.075;
    p.drawLine(QPointF(r.width() / 2 - rule, ruleY), QPointF(r.width() / 2 + rule, ruleY));
    p.setOpacity(1.0);

    QFont foot(QStringLiteral("DejaVu Sans"), int(9 * s));
    p.setFont(foot);
    p.setPen(QColor(255, 255, 255, 140));
    p.drawText(QRectF(0, r.height() - 34 * s, r.width(), 24 * s), Qt::AlignCenter,
        QStringLiteral("Velmora-Scorelens"));
}

// Creates a frameless top-level window. It is sized 800 x 600, shrunk to the available area of the
// primary screen when that is smaller, and centred in it. With no screen it assumes 800 x 600.
frmSplash::frmSplash()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/resources/icon.png")));
    // Style sheets see a namespaced class with "::" written as "--". WA_StyledBackground makes a
    // plain QWidget paint that background.
    setStyleSheet(QStringLiteral("shell--frmSplash { background: #12284c; }"));
    setAttribute(Qt::WA_StyledBackground);
    swfSplash = new shell::SplashMovie(this);
    connect(swfSplash, &shell::SplashMovie::FSCommand, this, &frmSplash::swfSplash_FSCommand);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    resize(QSize(800, 600).boundedTo(area.size()));
    move(area.center() - rect().center());
}

bool frmSplash::Form_Load()
{
    // A false return means the user has been told and EndProgram(0) has already been called.
    if (!platform::acquireSingleInstance()) {
        platform::MsgBox(QStringLiteral("Scorelens Is Already Opened"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        EndProgram(0);
        return false;
    }
    return true;
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Form_Activate runs only on the first show, not each time the window appears again.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmSplash::Form_Activate()
{
    // The movie is 800 x 600 pixels (12000 x 9000 twips), centred.
    swfSplash->resize(800, 600);
    // When the window was shrunk to fit the screen, the offsets go negative and the movie's edges
    // are cut off equally.
    swfSplash->move((width() - swfSplash->width()) / 2, (height() - swfSplash->height()) / 2);

    QString error;
    const bool prepared = common::CreateTempFolder(&error);
    // Creating the folder can report an error while a usable folder already exists. Only a missing
    // folder stops the run.
    if (!prepared && !QFileInfo(common::gstrTempFolder).isDir()) {
        // Without its folder no picture of the run can be written, and the
        // main window cannot start: the run ends on this one message.
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        EndProgram(1);
        return;
    }
    // Here either the folder existed despite a creation error, whose text is shown, or extraction
    // failed with its own text.
    if (!prepared
        || !common::ExtractResourceFile(
            1006, common::gstrTempFolder, QStringLiteral("swf"), &error)) {
        // The picture cannot be shown; the movie still offers its buttons.
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        // An empty name keeps progress at 0, so the screen shows only the gradient, the footer and
        // the buttons.
        swfSplash->setMovie(QString());
        return;
    }
    swfSplash->setMovie(common::gstrTempFolder + QStringLiteral("/1006.swf"));
}

void frmSplash::swfSplash_FSCommand(const QString &command, const QString &args)
{
    // Any other command, or a quit with any other argument, is ignored.
    if (command != QLatin1String("quit"))
        return;
    if (args == QLatin1String("true"))
        EndProgram(0);
    else if (args == QLatin1String("enter"))
        OpenDatabase();
}

void frmSplash::OpenDatabase()
{
    QString error;
    bool serverUnusable = false;
    // OpenDatabase fills the error text and sets serverUnusable. Without that flag the splash
    // stays up so Enter can be tried again.
    if (!common::OpenDatabase(&error, &serverUnusable)) {
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        // A server that cannot be used will not come right by pressing Enter
        // again: the office has to set it up first.
        if (serverUnusable)
            EndProgram(1);
        return;
    }
    // The login window is shown and activated before the splash hides, so the focus lands on the
    // login ID.
    auto *login = new frmStartLogin;
    login->show();
    login->raise();
    login->activateWindow();
    login->txtLoginID->setFocus();
    // Stays loaded, hidden, for the rest of the run.
    hide();
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    // Closed by the window system while it is the screen in front: the leave
    // button's work. Hidden after the databases opened, it is never closed.
    event->ignore();
    // The event is always ignored. While visible, the Leave click ends the program through
    // EndProgram instead of this close.
    if (isVisible())
        swfSplash->leaveButton()->click();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    // The keyboard reaches the movie's buttons: Enter goes in, Esc leaves.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() takes the same FSCommand path as a mouse click.
        swfSplash->enterButton()->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        swfSplash->leaveButton()->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace shell
