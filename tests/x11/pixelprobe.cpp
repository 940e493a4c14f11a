// Answers questions about a screenshot for the real-X walks, one per command line:
//   pixelprobe FILE count X Y W H RRGGBB [TOL]   -> how many pixels of that colour in the rectangle
//   pixelprobe FILE colour X Y                  -> the pixel's colour as RRGGBB
//   pixelprobe FILE bbox X Y W H RRGGBB          -> bounding box "x y w h" of that colour, or
//   "none" pixelprobe FILE diff OTHER X Y W H           -> how many pixels of the rectangle differ
//   pixelprobe FILE vivid X Y W H                -> how many pixels are coloured, not grey, and
//                                                   their bounding box "n x y w h"
//   pixelprobe - textwidth TEXT FAMILY POINTS    -> device pixels across the ink of TEXT, drawn
//                                                   as a window of this display draws it in that
//                                                   font (run on the walk's display)
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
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

// Black text on white, in the application's font, at the display's device pixel ratio; the
// width of its darker pixels, counted as the walks count the screenshot's.
int TextInkWidth(int argc, char** argv, const QString& text, const QFont& requested) {
    QGuiApplication app(argc, argv);
    const QFont font = requested.resolve(QGuiApplication::font());
    const qreal ratio = app.devicePixelRatio();
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 40, metrics.height() + 20);
    QImage image((size * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(20, 10 + metrics.ascent()), text);
    }
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[2]) == "textwidth") {
        const QFont font(QString::fromUtf8(argv[4]), std::atoi(argv[5]));
        std::printf("%d\n", TextInkWidth(argc, argv, QString::fromUtf8(argv[3]), font));
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixelprobe FILE count|colour|bbox ...\n");
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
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
    if (op == "diff" && argc == 8) {
        const QImage other =
            QImage(QString::fromLocal8Bit(argv[3])).convertToFormat(QImage::Format_RGB32);
        const QRect r = Clamp(image, argv + 4).intersected(other.rect());
        long count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                count += image.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
            }
        }
        std::printf("%ld\n", count);
        return 0;
    }
    if (op == "vivid" && argc == 7) {
        // Text, frames and the style's greys have their three channels within a few steps of
        // one another; an icon does not.
        const QRect r = Clamp(image, argv + 3);
        long count = 0;
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
                const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
                if (high - low > 48) {
                    ++count;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        std::printf("%ld %d %d %d %d\n", count, box.x(), box.y(), box.width(), box.height());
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
