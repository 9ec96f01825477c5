#include "ui/platform/windowsystem.h"

#include <QGuiApplication>

namespace ui::platform {

WindowSystem::~WindowSystem() = default;

std::unique_ptr<WindowSystem> WindowSystem::forplatform() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb"))
        return x11();
    if (name.startsWith(QLatin1String("wayland")))
        return wayland(true);
    return plain();
}

#if !defined(Q_OS_LINUX)
// Qt's own services are all there is where X11 and Wayland are not.
std::unique_ptr<WindowSystem> WindowSystem::x11() {
    return plain();
}
std::unique_ptr<WindowSystem> WindowSystem::wayland(bool) {
    return plain();
}
#endif

} // namespace ui::platform
