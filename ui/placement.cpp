#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

QRect placed(QRect client, const QWidget* owner) {
    // The primary screen's corner, not the virtual desktop's, which may lie
    // on another monitor. On a screen big enough the window stays exactly
    // where its layout puts it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    client.translate(screen->geometry().topLeft());
    QMargins frame = usualframe;
    if (owner && owner->isVisible() && owner->frameGeometry() != owner->geometry()) {
        const QRect f = owner->frameGeometry(), g = owner->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
    }
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    // Left and top win where the window is bigger than the room.
    client.moveRight(std::min(client.right(), room.right()));
    client.moveBottom(std::min(client.bottom(), room.bottom()));
    client.moveLeft(std::max(client.left(), room.left()));
    client.moveTop(std::max(client.top(), room.top()));
    return client;
}

} // namespace ui
