#include "shell/AboutUs.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace shell {

namespace {

const QColor kGold(232, 178, 58);
constexpr int kOpeningMs = 2400;
// The movie's own size in pixels; the about box is a margin larger.
constexpr int kMovieWidth = 480;
constexpr int kMovieHeight = 320;
constexpr int kMargin = 16;
// The strip under the picture that holds the Close button, so that the
// button never hides part of the picture.
constexpr int kButtonStrip = 44;

double easeOut(double t)
{
    t = qBound(0.0, t, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

double phase(double p, double from, double to)
{
    return easeOut((p - from) / (to - from));
}

} // namespace

AboutMovie::AboutMovie(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("swfAboutUs"));
    setFixedSize(kMovieWidth, kMovieHeight + kButtonStrip);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(110, 32);
    m_close->setStyleSheet(QStringLiteral(
        "QPushButton { color: #12284c; background: #e8b23a; border: 2px solid #e8b23a;"
        " border-radius: 15px; font: bold 10pt 'DejaVu Sans'; }"
        "QPushButton:hover { background: #f2c764; }"
        "QPushButton:pressed { background: #c8962c; }"));
    // The command text is the movie's own; only the argument counts.
    connect(m_close, &QPushButton::clicked, this,
        [this] { emit FSCommand(QStringLiteral("close"), QStringLiteral("quit")); });

    m_frames = new QTimer(this);
    m_frames->setInterval(30);
    connect(m_frames, &QTimer::timeout, this, [this] {
        if (progress() >= 1.0)
            m_frames->stop();
        update();
    });
    m_clock.start();
}

void AboutMovie::setMovie(const QString &file)
{
    m_file = file;
    m_picture = QPixmap(file);
    ++m_starts;
    m_clock.restart();
    m_frames->start();
    update();
}

double AboutMovie::progress() const
{
    return m_file.isEmpty() ? 1.0 : qMin(1.0, double(m_clock.elapsed()) / kOpeningMs);
}

void AboutMovie::resizeEvent(QResizeEvent *)
{
    m_close->move(
        (width() - m_close->width()) / 2, kMovieHeight + kButtonStrip - m_close->height());
}

void AboutMovie::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF r(0, 0, kMovieWidth, kMovieHeight);
    if (!m_picture.isNull()) {
        p.drawPixmap(r, m_picture, QRectF(m_picture.rect()));
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(18, 40, 76));
        g.setColorAt(1, QColor(22, 120, 130));
        p.fillRect(r, g);
    }
    const double pr = progress();

    // A light sweeps once over the picture.
    const double sweep = phase(pr, 0.0, 0.6);
    if (sweep < 1.0) {
        const double x = -120 + sweep * (r.width() + 240);
        QLinearGradient sheen(QPointF(x - 80, 0), QPointF(x + 80, 0));
        sheen.setColorAt(0, QColor(255, 255, 255, 0));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 60));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(r, sheen);
    }

    // The lens comes in from the left and settles on the best bar.
    const double lensIn = phase(pr, 0.25, 0.85);
    const QPointF lensEnd(r.width() * 0.80, r.height() * 0.58);
    const QPointF lensStart(r.width() * 0.20, r.height() * 0.80);
    const QPointF lens = lensStart + (lensEnd - lensStart) * lensIn;
    const double radius = 22;
    p.setOpacity(qMin(1.0, lensIn * 1.4));
    p.setPen(QPen(kGold, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(lens, radius, radius);
    p.drawLine(
        lens + QPointF(radius * 0.72, radius * 0.72), lens + QPointF(radius * 1.5, radius * 1.5));
    p.setOpacity(1.0);

    // The lines of the box fade in one after the other.
    const struct
    {
        const char *text;
        int pointSize;
        bool bold;
        double from;
    } lines[] = {
        { "Velmora-Scorelens", 11, true, 0.35 },
        { "Marks, grade bands and rank lists,", 8, false, 0.50 },
        { "rank cards, analysis and reports", 8, false, 0.60 },
        { "for the examination office.", 8, false, 0.70 },
    };
    double y = r.height() * 0.56;
    for (const auto &line : lines) {
        const double shown = phase(pr, line.from, line.from + 0.3);
        p.setOpacity(shown);
        QFont font(
            QStringLiteral("DejaVu Sans"), line.pointSize, line.bold ? QFont::Bold : QFont::Normal);
        p.setFont(font);
        p.setPen(line.bold ? kGold : QColor(255, 255, 255, 220));
        p.drawText(QRectF(70 + (1 - shown) * 12, y, r.width() * 0.48, 20),
            Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(line.text));
        y += line.bold ? 22 : 16;
    }
    p.setOpacity(1.0);
}

AboutUs::AboutUs()
    : screenkit::ChildForm(QStringLiteral("AboutUs"))
{
    setWindowTitle(QString());
    setAttribute(Qt::WA_StyledBackground);
    swfAboutUs = new shell::AboutMovie(this);
    swfAboutUs->move(shell::kMargin, shell::kMargin);
    setFixedSize(shell::kMovieWidth + 2 * shell::kMargin,
        shell::kMovieHeight + shell::kButtonStrip + 2 * shell::kMargin);
    // Esc closes the box the way the movie's button does.
    setCancelButton(swfAboutUs->closeButton());
    connect(swfAboutUs, &shell::AboutMovie::FSCommand, this, &AboutUs::swfAboutUs_FSCommand);
    Form_Load();
}

void AboutUs::Form_Load()
{
    screenkit::CenterForm(this);
    setStyleSheet(QStringLiteral("shell--AboutUs { background: rgb(255, 204, 153); }"));
    // Without a temporary folder there is nowhere to write the movie: never
    // write it elsewhere.
    if (common::gstrTempFolder.isEmpty()) {
        swfAboutUs->setMovie(QString());
        return;
    }
    QString error;
    if (!common::ExtractResourceFile(1005, common::gstrTempFolder, QStringLiteral("swf"), &error)) {
        // Without its picture the movie still plays and can be closed.
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        swfAboutUs->setMovie(QString());
        return;
    }
    swfAboutUs->setMovie(common::gstrTempFolder + QStringLiteral("/1005.swf"));
}

bool AboutUs::event(QEvent *event)
{
    // The box has no frame: its frame in the main window is made frameless
    // as soon as the box is put into it, before it is first shown.
    if (event->type() == QEvent::ParentChange) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
    }
    return screenkit::ChildForm::event(event);
}

void AboutUs::swfAboutUs_FSCommand(const QString &, const QString &args)
{
    if (args != QLatin1String("quit"))
        return;
    // The box cannot unload itself inside its movie's event: it hides, and
    // the closing window unloads it from outside.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->hide();
    else
        hide();
    auto *closer = new frmtest;
    closer->show();
}

frmtest::frmtest()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmtest"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // 120 by 90 twips.
    setFixedSize(8, 6);
}

void frmtest::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, &frmtest::Form_Activate);
    }
}

void frmtest::Form_Activate()
{
    // Unloading the closing window unloads the about box; then the
    // background follows the screens that are still open.
    Form_Unload();
    close();
    screenkit::RefreshBackground();
}

void frmtest::Form_Unload()
{
    if (auto *about = qobject_cast<AboutUs *>(screenkit::LoadedForm(QStringLiteral("AboutUs"))))
        about->Unload();
    screenkit::RefreshBackground();
}

} // namespace shell
