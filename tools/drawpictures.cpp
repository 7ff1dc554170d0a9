// Draws the program's own pictures into resources/: the home and working
// backgrounds (large and small screens), the start-up picture and the about
// picture, and the window icon. Run once by hand; the output is committed.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Shared colours: navy and teal make the dark gradient in background() and logo(), and gold is
// used for the chart bars, the dark margin line and the icon's ring.
const QColor kNavy(18, 40, 76);
const QColor kTeal(22, 120, 130);
const QColor kGold(232, 178, 58);

// Paints the full image first, so every later layer draws over it. The working variant uses pale
// blue-greys; the other uses navy to teal.
void background(QPainter &p, const QSize &size, bool working)
{
    QLinearGradient g(0, 0, size.width(), size.height());
    if (working) {
        g.setColorAt(0, QColor(236, 241, 246));
        g.setColorAt(1, QColor(214, 224, 236));
    } else {
        g.setColorAt(0, kNavy);
        g.setColorAt(1, kTeal);
    }
    p.fillRect(QRect(QPoint(0, 0), size), g);

    // Faint ruled lines, like an answer sheet.
    p.setPen(QPen(working ? QColor(200, 212, 226) : QColor(255, 255, 255, 22), 1));
    // Rules start at y = 40 and step 28 pixels; at a height of 740 that gives 25 lines, from 40 to
    // 712.
    for (int y = 40; y < size.height(); y += 28)
        p.drawLine(0, y, size.width(), y);
    p.setPen(QPen(working ? QColor(226, 170, 170) : QColor(232, 178, 58, 60), 2));
    // The margin sits at a ninth of the width, so x = 113 at 1024 wide and x = 88 at 800.
    p.drawLine(size.width() / 9, 0, size.width() / 9, size.height());
}

// Draws six bottom-aligned bars inside r, each rounded and filled with a vertical gradient.
// Heights are fixed fractions of r's height.
void chart(QPainter &p, const QRectF &r, bool working)
{
    const double values[] = { 0.55, 0.72, 0.64, 0.86, 0.78, 0.93 };
    const int n = 6;
    // Each bar is w wide and bars start 1.6w apart, leaving a 0.6w gap. In a 307.2-wide box, w =
    // 32 and the last bar ends at 9w = 288.
    const double w = r.width() / (n * 1.6);
    for (int i = 0; i < n; ++i) {
        const double h = r.height() * values[i];
        QRectF bar(r.left() + i * w * 1.6, r.bottom() - h, w, h);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, working ? QColor(22, 120, 130, 90) : kGold);
        g.setColorAt(1, working ? QColor(18, 40, 76, 60) : QColor(232, 178, 58, 120));
        QPainterPath path;
        path.addRoundedRect(bar, 4, 4);
        p.fillPath(path, g);
    }
}

// Font sizes and offsets scale with the image width. At 800 wide, scale is 0.78125, so the name is
// 42 point and the subtitle 13. The name is centred in r with its bottom raised by 40·scale. The
// subtitle is centred with its top lowered by 70·scale, which puts it below the name.
void title(QPainter &p, const QRect &r, bool working, double scale)
{
    QFont big(QStringLiteral("DejaVu Sans"), int(54 * scale), QFont::Bold);
    QFont small(QStringLiteral("DejaVu Sans"), int(17 * scale));
    p.setPen(working ? QColor(18, 40, 76, 70) : Qt::white);
    p.setFont(big);
    p.drawText(r.adjusted(0, 0, 0, -int(40 * scale)), Qt::AlignCenter, QStringLiteral("Scorelens"));
    p.setFont(small);
    p.setPen(working ? QColor(18, 40, 76, 70) : QColor(255, 255, 255, 200));
    p.drawText(r.adjusted(0, int(70 * scale), 0, 0), Qt::AlignCenter,
        QStringLiteral("Examination office - marks, ranks and reports"));
}

QImage picture(const QSize &size, bool working)
{
    // RGB32 has no alpha, and background() covers every pixel, so nothing is left uninitialised.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    background(p, size, working);
    // Widths are measured against 1024: a 480-wide image gets 0.46875.
    const double scale = size.width() / 1024.0;
    // The chart occupies the lower-right box, from 62% to 92% of the width and 58% to 88% of the
    // height.
    chart(p,
        QRectF(size.width() * 0.62, size.height() * 0.58, size.width() * 0.3, size.height() * 0.3),
        working);
    title(p, QRect(0, int(size.height() * 0.22), size.width(), int(size.height() * 0.3)), working,
        scale);
    return img;
}

// The start-up picture: only the background. The program draws the name, the
// rising bars and the lens over it as its opening animation.
QImage stage(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    background(p, size, false);
    // A soft light behind where the name appears.
    QRadialGradient glow(QPointF(size.width() / 2.0, size.height() * 0.28), size.width() * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 34));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(QPoint(0, 0), size), glow);
    return img;
}

QImage logo(int side)
{
    // ARGB32 cleared to transparent keeps the area outside the rounded square's corners clear.
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), side * 0.2, side * 0.2);
    QLinearGradient g(0, 0, side, side);
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kTeal);
    p.fillPath(path, g);
    // A round-capped pen 0.09·side wide (5.76 px at 64) draws the ring and the handle starting at
    // its lower right.
    p.setPen(QPen(kGold, side * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.45, side * 0.45));
    p.drawLine(QPointF(side * 0.6, side * 0.6), QPointF(side * 0.8, side * 0.8));
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The output folder is the first argument, or "resources" relative to the working directory.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources"));
    picture(QSize(1024, 740), false).save(out.filePath(QStringLiteral("1001.jpg")), "JPG", 88);
    picture(QSize(1024, 740), true).save(out.filePath(QStringLiteral("1002.jpg")), "JPG", 88);
    picture(QSize(800, 570), false).save(out.filePath(QStringLiteral("1003.jpg")), "JPG", 88);
    picture(QSize(800, 570), true).save(out.filePath(QStringLiteral("1004.jpg")), "JPG", 88);
    // The about and start-up "movies" are pictures the program animates itself.
    picture(QSize(480, 320), false).save(out.filePath(QStringLiteral("1005.png")), "PNG");
    stage(QSize(800, 600)).save(out.filePath(QStringLiteral("1006.png")), "PNG");
    logo(64).save(out.filePath(QStringLiteral("icon.png")), "PNG");
    return 0;
}
