#include "ui/platform/windowsystem.h"

#include <QGuiApplication>
#include <QWidget>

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

std::unique_ptr<WindowSystem> WindowSystem::plain() {
    return std::make_unique<WindowSystem>();
}

bool WindowSystem::hasfocus(const QWidget&) const {
    return false;
}

void WindowSystem::modaldialog(QWidget&) {}

bool WindowSystem::notitle(QWidget&) {
    return false;
}

void WindowSystem::requestkeyboard(QWidget& window) {
    window.activateWindow();
}

void WindowSystem::takekeyboard(QWidget& window) {
    window.activateWindow();
}

bool WindowSystem::hideclosed(QWidget&) {
    return false;
}

bool WindowSystem::requeueclose(QWindow&) {
    return false;
}

void WindowSystem::watchwindowmanager(QObject&, std::function<void()>) {}

void WindowSystem::leftloop(int) {}

bool WindowSystem::windowsgowithprogram() const {
    return false;
}

int WindowSystem::usletterat(quint32) const {
    return 0;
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
