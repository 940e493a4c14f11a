/*
 * Paints a push button in two passes: the style draws the button with its text emptied, then the
 * caption goes on top, centred and wrapped, inside the contents rectangle that the same style
 * reports.
 */
#include "captionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vortena {

CaptionButton::CaptionButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setAutoDefault(true);
    setDefault(false);
    // Runs of blanks that only space out a caption collapse to one, so "  AVANTI   (attendere)" is
    // announced as "AVANTI (attendere)".
    setAccessibleName(caption.simplified());
}

QRect CaptionButton::CaptionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = CaptionRect();
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // The bevel (with its focus frame) is the style's; only the caption is drawn here.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(area, flags, text());
}

}  // namespace vortena
