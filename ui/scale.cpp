/*
 * Takes the DPI from the given screen, else the primary one, else 96.
 */
#include "ui/scale.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

Scale Scale::of(const QScreen* screen) {
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return Scale(screen ? screen->logicalDotsPerInch() : 96);
}

} // namespace ui
