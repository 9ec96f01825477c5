// Layouts are given in twips (1/1440 inch). Everything placed on screen goes
// through one Scale, so places, sizes and fonts grow together when the
// desktop scales text.
#pragma once

#include <QRect>

class QScreen;

namespace ui {

class Scale {
public:
    explicit Scale(qreal dpi = 96)
        : dpi_(dpi) {}
    // The logical DPI of the screen, which is also what Qt turns point
    // sizes into pixels with.
    static Scale of(const QScreen* screen);

    qreal dpi() const { return dpi_; }
    int px(int twips) const { return qRound(twips * dpi_ / 1440); }
    // The edges are rounded, and the size follows from them, so controls
    // that share an edge in twips share it in pixels at any DPI.
    QRect rect(int x, int y, int w, int h) const {
        return QRect(QPoint(px(x), px(y)), QPoint(px(x + w) - 1, px(y + h) - 1));
    }

private:
    qreal dpi_;
};

} // namespace ui
