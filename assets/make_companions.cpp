// Draws the program's companion images at build time:
//   make_companions <Logo.ico> <TProfileDiagram.png>
// the window icon (a clock face with a wave across it) and the diagram of the
// trapezoid temperature profile shown in the profile dialog. Runs without a display.
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kRed(170, 30, 30);
const QColor kGreen(20, 120, 60);

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);

    // Clock face.
    p.setPen(QPen(kBlue.darker(130), 5));
    p.setBrush(QColor(235, 242, 252));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    p.setPen(QPen(kBlue.darker(130), 3, Qt::SolidLine, Qt::RoundCap));
    for (int hour = 0; hour < 12; ++hour) {
        const double a = hour * M_PI / 6;
        p.drawLine(QPointF(50 + 36 * std::sin(a), 50 - 36 * std::cos(a)),
                   QPointF(50 + 40 * std::sin(a), 50 - 40 * std::cos(a)));
    }
    // Hands at ten past ten.
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 50), QPointF(35, 38));
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 50), QPointF(70, 26));

    // The wave of the time error across the face.
    QPainterPath wave;
    for (int i = 0; i <= 60; ++i) {
        const double x = 14 + i * 72.0 / 60;
        const double y = 66 - 9 * std::sin(i * 2 * M_PI / 30);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRed, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    return image;
}

// An .ico holding one PNG image (the Vista icon format), for a Qt without its ico plugin.
bool writePngIco(const QImage& image, const QString& file)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto le32 = [&](QByteArray& b, quint32 v) { le16(b, v & 0xffff); le16(b, v >> 16); };
    QByteArray ico;
    le16(ico, 0); le16(ico, 1); le16(ico, 1);                 // reserved, type icon, one image
    ico.append(char(image.width() % 256)).append(char(image.height() % 256));
    ico.append(char(0)).append(char(0));                      // no palette, reserved
    le16(ico, 1); le16(ico, 32);                              // planes, bits per pixel
    le32(ico, png.size()); le32(ico, 6 + 16);                 // size and offset of the image
    ico.append(png);
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size();
}

bool writeIcon(const QString& file)
{
    const QImage icon = drawIcon(128);
    if (QImageWriter::supportedImageFormats().contains("ico"))
        return QImageWriter(file, "ico").write(icon);
    return writePngIco(icon, file);
}

// Diagram geometry: time runs left to right, temperature upwards.
struct Frame {
    double left = 110, right = 860, top = 70, bottom = 400;
    double tMax = 40, tMin = 10; // temperatures drawn, degC
    double y(double temperature) const
    {
        return bottom - 30 - (temperature - tMin) / (tMax - tMin) * (bottom - top - 60);
    }
};

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 1.6));
    p.drawLine(from, to);
    for (QPointF tip : {from, to}) {
        const QPointF other = tip == from ? to : from;
        const double a = std::atan2(other.y() - tip.y(), other.x() - tip.x());
        QPolygonF head;
        head << tip << tip + QPointF(9 * std::cos(a + 0.35), 9 * std::sin(a + 0.35))
             << tip + QPointF(9 * std::cos(a - 0.35), 9 * std::sin(a - 0.35));
        p.setBrush(colour);
        p.drawPolygon(head);
    }
}

void label(QPainter& p, QPointF at, const QString& text, const QColor& colour,
           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setPen(colour);
    const QRectF box(at.x() - (align & Qt::AlignRight ? 300 : align & Qt::AlignHCenter ? 150 : 0),
                     at.y() - 12, 300, 24);
    p.drawText(box, int(align), text);
}

QImage drawDiagram()
{
    QImage image(960, 440, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);
    const Frame f;
    const double maxY = f.y(35), minY = f.y(15), offsetY = f.y(25), startY = f.y(22);

    // Axes.
    p.setPen(QPen(kInk, 1.5));
    p.drawLine(QPointF(f.left, f.bottom), QPointF(f.right + 20, f.bottom));
    p.drawLine(QPointF(f.left, f.bottom), QPointF(f.left, f.top - 20));
    label(p, QPointF(f.right + 20, f.bottom + 22), "Time (s)", kInk, Qt::AlignRight | Qt::AlignVCenter);
    label(p, QPointF(f.left - 95, f.top - 40), "Temperature (\u00B0C)", kInk);

    // Minimum, offset and maximum as dashed levels.
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (double y : {maxY, offsetY, minY})
        p.drawLine(QPointF(f.left, y), QPointF(f.right, y));
    label(p, QPointF(f.left - 8, maxY), "Maximum", kInk, Qt::AlignRight | Qt::AlignVCenter);
    label(p, QPointF(f.left - 8, offsetY), "Offset", kInk, Qt::AlignRight | Qt::AlignVCenter);
    label(p, QPointF(f.left - 8, minY), "Minimum", kInk, Qt::AlignRight | Qt::AlignVCenter);

    // The profile: start at 22 degC going up, ramp, dwell at the maximum, ramp down,
    // dwell at the minimum, ramp up again. One unit of x is one pixel here.
    const double rampPx = 150, dwellPx = 90;
    const double x0 = f.left + 10;
    const double firstRampPx = rampPx * (35 - 22) / 20;
    // Corner times of the trapezoid, one after the other.
    const double xs[] = {x0,
                         x0 + firstRampPx,
                         x0 + firstRampPx + dwellPx,
                         x0 + firstRampPx + dwellPx + rampPx,
                         x0 + firstRampPx + 2 * dwellPx + rampPx,
                         x0 + firstRampPx + 2 * dwellPx + 2 * rampPx,
                         x0 + firstRampPx + 3 * dwellPx + 2 * rampPx,
                         x0 + firstRampPx + 3 * dwellPx + 2.5 * rampPx};
    const double ys[] = {startY, maxY, maxY, minY, minY, maxY, maxY, offsetY};
    QPolygonF profile;
    for (int i = 0; i < 8; ++i)
        profile << QPointF(xs[i], ys[i]);
    const double dwellStart = xs[1];
    p.setPen(QPen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(profile);

    // Start temperature.
    p.setBrush(kGreen);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x0, startY), 6, 6);
    label(p, QPointF(x0 + 12, startY + 16), "Start temperature (direction Up)", kGreen);

    // Amplitude: offset to maximum and offset to minimum.
    const double ampX = xs[3] + 30; // over the dwell at the minimum
    arrow(p, QPointF(ampX, offsetY), QPointF(ampX, maxY), kRed);
    arrow(p, QPointF(ampX, offsetY), QPointF(ampX, minY), kRed);
    label(p, QPointF(ampX + 8, (offsetY + maxY) / 2), "Amplitude", kRed);
    label(p, QPointF(ampX + 8, (offsetY + minY) / 2), "Amplitude", kRed);

    // Dwell time along the plateau.
    arrow(p, QPointF(dwellStart, maxY - 18), QPointF(dwellStart + dwellPx, maxY - 18), kRed);
    label(p, QPointF(dwellStart + dwellPx / 2, maxY - 36), "Dwell time", kRed, Qt::AlignHCenter | Qt::AlignVCenter);

    // Ramp rate as the slope of the rising ramp after the dwell at the minimum.
    const QPointF a(xs[4] + 30, f.y(15 + 30 * 20.0 / rampPx));
    const QPointF b(xs[4] + 90, f.y(15 + 90 * 20.0 / rampPx));
    p.setPen(QPen(kRed, 1.4, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, QPointF(b.x(), a.y()));
    p.drawLine(QPointF(b.x(), a.y()), b);
    label(p, QPointF(b.x() + 8, a.y() + 4), "Ramp rate (\u00B0C/s)", kRed);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_companions <Logo.ico> <TProfileDiagram.png>\n");
        return 2;
    }
    if (!writeIcon(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "make_companions: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!drawDiagram().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make_companions: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
