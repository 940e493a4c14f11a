#include "faces.h"

namespace vortena {

QString StandInFamily(const QString& named) {
    if (named == QLatin1String("MS Sans Serif")) {
        return QStringLiteral("Liberation Sans");
    }
    if (named == QLatin1String("Courier New")) {
        return QStringLiteral("Liberation Mono");
    }
    if (named == QLatin1String("Times New Roman")) {
        return QStringLiteral("Liberation Serif");
    }
    return named;
}

QFont StandInFont(const QString& named, double points, bool mergeable) {
    QFont font(StandInFamily(named));
    font.setPointSizeF(points);
    if (!mergeable) {
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    return font;
}

}  // namespace vortena
