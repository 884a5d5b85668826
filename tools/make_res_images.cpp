// Draws the program's pictures: icon 128 (32 x 32 and 16 x 16, 16 colours) and bitmap 130
// (191 x 137, 256 colours). Run once; the PNGs are committed in src/res/.
//
//   g++ -std=c++20 -fPIC tools/make_res_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/make_res_images QT_QPA_PLATFORM=offscreen /tmp/make_res_images src/res

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A sun rising over a horizon inside a ring: the game's name, drawn small.
QImage Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and the corners outside the disc are never painted,
    // so they must be cleared here.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Sizes below are fractions of s, so one drawing serves both icons: the sun is 14.08 pixels
    // wide at 32 and 7.04 at 16.
    qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QRectF(s * 0.28, s * 0.22, s * 0.44, s * 0.44));
    p.setBrush(QColor(0, 128, 0));
    QPainterPath land;
    land.moveTo(s * 0.08, s * 0.62);
    land.quadTo(s * 0.5, s * 0.5, s * 0.92, s * 0.62);
    // Angles run anticlockwise from three o'clock, so -10 with a sweep of -160 follows the disc's
    // lower rim from right to left, ending at -170.
    land.arcTo(QRectF(0.5, 0.5, s - 1, s - 1), -10, -160);
    land.closeSubpath();
    p.drawPath(land);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(192, 192, 192), s / 16.0));
    // The inset is half the pen width plus 0.5, which keeps the stroke inside the disc: at 32 the
    // 2-pixel pen covers 0.5 to 2.5.
    p.drawEllipse(QRectF(s / 32.0 + 0.5, s / 32.0 + 0.5, s - s / 16.0 - 1, s - s / 16.0 - 1));
    p.end();
    // The 16 colours of the classic palette, plus transparency.
    QList<QRgb> palette = {qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
                           qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
                           qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
                           qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(255, 255, 255)};
    // Each pixel takes the nearest palette entry, so smoothed edges turn hard. The four colours
    // painted above are all entries and stay exact.
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// A dusk landscape with the program's name: the picture beside the login fields.
QImage Picture() {
    QImage image(191, 137, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 137);
    sky.setColorAt(0.0, QColor(18, 24, 72));
    sky.setColorAt(0.55, QColor(196, 96, 64));
    sky.setColorAt(0.75, QColor(250, 200, 110));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(95, 92, 30);
    sun.setColorAt(0, QColor(255, 245, 200));
    // Alpha 0 at the gradient's radius, which is also the ellipse's, lets the glow fade into the
    // sky without a rim.
    sun.setColorAt(1, QColor(255, 180, 80, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(95, 92), 30, 30);
    // Painted after the sun, so the hills hide its lower part; the nearer ridge then goes over
    // this one.
    p.setBrush(QColor(40, 30, 60));
    QPainterPath far;
    far.moveTo(0, 100);
    far.cubicTo(40, 78, 70, 96, 100, 88);
    far.cubicTo(130, 80, 160, 92, 191, 84);
    far.lineTo(191, 137);
    far.lineTo(0, 137);
    p.drawPath(far);
    p.setBrush(QColor(20, 16, 34));
    QPainterPath near;
    near.moveTo(0, 118);
    near.cubicTo(50, 104, 120, 126, 191, 108);
    near.lineTo(191, 137);
    near.lineTo(0, 137);
    p.drawPath(near);
    // Only the first pair spells out its type; the list's element type is deduced from it.
    for (auto [x, y] : {std::pair{22, 14}, {60, 26}, {140, 10}, {170, 30}, {105, 20}, {8, 40}}) {
        p.setBrush(QColor(255, 255, 230));
        p.drawEllipse(QPointF(x, y), 1.0, 1.0);
    }
    QFont font(QStringLiteral("DejaVu Serif"), 20, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(font);
    // Text is drawn with the pen, which has been NoPen since the sun.
    p.setPen(QColor(255, 236, 180));
    p.drawText(QRect(0, 36, 191, 36), Qt::AlignCenter, QStringLiteral("ORVELIN"));
    p.end();
    // With no colour table given, Qt chooses the palette, and dithering softens the bands in the
    // gradients.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before Picture() draws text, since Qt's fonts depend on it.
    QGuiApplication app(argc, argv);
    QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The first failed save stops the chain, so later pictures are not written and the exit code
    // is 1. The folder must already exist.
    bool ok = Icon(32).save(dir + "/icon128_32.png") && Icon(16).save(dir + "/icon128_16.png") &&
              Picture().save(dir + "/bitmap130.png");
    return ok ? 0 : 1;
}
