// The window system services where there is no X11 or Wayland to check or
// to ask: Qt starts on the platform's own plugin, and a window asks for the
// keyboard as Qt does.
#include "ui/platform/startup.h"
#include "ui/platform/windowsystem.h"

#include <QWidget>

namespace ui::platform {

void checkstartup() {}
void startupdone() {}

bool hasfocus(const QWidget&) {
    return false;
}
void modaldialog(QWidget&) {}
bool notitle(QWidget&) {
    return false;
}
void requestkeyboard(QWidget& window) {
    window.activateWindow();
}
void takekeyboard(QWidget& window) {
    window.activateWindow();
}
void nofocusrequests() {}
bool hideslater() {
    return false;
}
void hideclosed(QWidget& window) {
    window.hide();
}
void hidebeforeend(const std::vector<QWidget*>&, std::function<void()> end) {
    end();
}
void watchwindowmanager(QObject&, std::function<void()>) {}

} // namespace ui::platform
