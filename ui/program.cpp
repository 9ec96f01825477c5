#include "ui/program.h"

namespace ui {

// The sizes window systems ask of a window, up to twice the 32 x 32 picture,
// so each picks the best for its screen; the larger ones serve the icon
// theme only, and decoding them would slow the start.
QIcon programicon() {
    QIcon icon(QString::fromLatin1(iconpicture));
    for (int size : {16, 22, 24, 48, 64})
        icon.addFile(QStringLiteral(":/icons/tarvik-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
