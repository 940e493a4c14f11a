// Answers questions about a screenshot for the real-X walks, one per command line:
//   pixelprobe FILE count X Y W H RRGGBB [TOL]   -> how many pixels of that colour in the rectangle
//   pixelprobe FILE colour X Y                  -> the pixel's colour as RRGGBB
//   pixelprobe FILE bbox X Y W H RRGGBB          -> bounding box "x y w h" of that colour, or "none"
#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Near(QRgb a, QRgb b, int tol) {
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QRect Clamp(const QImage& image, char** argv) {
    return QRect(std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]))
        .intersected(image.rect());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixelprobe FILE count|colour|bbox ...\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "pixelprobe: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string op = argv[2];
    if (op == "colour" && argc == 5) {
        const QRgb c = image.pixel(std::atoi(argv[3]), std::atoi(argv[4]));
        std::printf("%02x%02x%02x\n", qRed(c), qGreen(c), qBlue(c));
        return 0;
    }
    if ((op == "count" || op == "bbox") && argc >= 8) {
        const QRect r = Clamp(image, argv + 3);
        const QRgb want = 0xFF000000u | static_cast<QRgb>(std::strtoul(argv[7], nullptr, 16));
        const int tol = argc >= 9 ? std::atoi(argv[8]) : 0;
        long count = 0;
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                if (Near(line[x], want, tol)) {
                    ++count;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        if (op == "count") {
            std::printf("%ld\n", count);
        } else if (box.isEmpty()) {
            std::printf("none\n");
        } else {
            std::printf("%d %d %d %d\n", box.x(), box.y(), box.width(), box.height());
        }
        return 0;
    }
    std::fprintf(stderr, "pixelprobe: bad arguments\n");
    return 2;
}
