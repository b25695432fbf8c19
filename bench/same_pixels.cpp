// Whether two PNG files hold the same pixels, whatever their bytes: a change of the
// encoder's settings must leave every figure as it was. Prints one line per pair
// that differs and exits 1 when any does.
//
//   same_pixels A.png B.png [A2.png B2.png ...]
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

// Decoded to one format, so that files written in different PNG colour types compare.
QImage decoded(const char* fileName)
{
    return QImage(QString::fromLocal8Bit(fileName)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: same_pixels A.png B.png [A2.png B2.png ...]\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    int differing = 0;
    for (int k = 1; k + 1 < argc; k += 2) {
        const QImage a = decoded(argv[k]);
        const QImage b = decoded(argv[k + 1]);
        if (a.isNull() || b.isNull() || a != b) {
            std::printf("pixels differ: %s %s\n", argv[k], argv[k + 1]);
            ++differing;
        }
    }
    return differing == 0 ? 0 : 1;
}
