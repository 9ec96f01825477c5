#include "ui/frame.h"

#include <QStyleOptionFrame>
#include <QStylePainter>

namespace ui {

Frame::Frame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

void Frame::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QFontMetrics metrics(font());
    QStyleOptionFrame line;
    line.initFrom(this);
    // The line runs through the middle of the caption, where a frame
    // without one has it too.
    line.rect = rect().adjusted(0, metrics.height() / 2, 0, 0);
    line.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &line, this);
    line.midLineWidth = 0;
    line.frameShape = QFrame::StyledPanel;
    // A plain frame: the group box's own would have the style place it
    // below a caption of its own.
    line.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &line, &painter);
    if (title().isEmpty())
        return;
    // The caption on the window's ground, a space's width from the corner
    // and half a space clear of the line on either side.
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const QRect caption(space, 0, metrics.horizontalAdvance(title()) + space, metrics.height());
    painter.fillRect(caption, palette().brush(backgroundRole()));
    painter.drawItemText(caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                         QPalette::WindowText);
}

} // namespace ui
