#include "ui/platform/plain.h"

#include <QWidget>

namespace ui::platform {

void Plain::modaldialog(QWidget&) {}
bool Plain::notitle(QWidget&) {
    return false;
}
void Plain::askforkeyboard(QWidget& window) {
    window.activateWindow();
}
void Plain::takekeyboard(QWidget& window) {
    window.activateWindow();
}
bool Plain::keepclosed(QWidget&) {
    return false;
}
bool Plain::requeueclose(QWindow&) {
    return false;
}
void Plain::watchwindowmanager(QObject&, std::function<void()>) {}
void Plain::endafterloop(int) {}
int Plain::usletterat(quint32) const {
    return 0;
}
bool Plain::windowsstayuntilexit() const {
    return false;
}

std::unique_ptr<WindowSystem> WindowSystem::plain() {
    return std::make_unique<Plain>();
}

} // namespace ui::platform
