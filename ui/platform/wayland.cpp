#include "ui/platform/windowsystem.h"

#include <QGuiApplication>

namespace ui::platform {

void nofocusrequests() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // Qt's Wayland client connects the application's focus change to a
    // request that the compositor activate the window with the focus, with
    // the application as the receiver; it is the only connection there.
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
}

} // namespace ui::platform
