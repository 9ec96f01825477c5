// The window system as Qt alone gives it: the offscreen platform, and the
// platforms of other systems. Nothing beyond Qt's own calls.
#include "ui/platform/windowsystem.h"

#include <QWidget>

namespace ui::platform {

namespace {

class Plain final : public WindowSystem {
public:
    bool hasfocus(const QWidget&) const override { return false; }
    void modaldialog(QWidget&) override {}
    bool notitle(QWidget&) override { return false; }
    void askforkeyboard(QWidget& window) override { window.activateWindow(); }
    void takekeyboard(QWidget& window) override { window.activateWindow(); }
    bool keepclosed(QWidget&) override { return false; }
    bool requeueclose(QWindow&) override { return false; }
    void watchwindowmanager(QObject&, std::function<void()>) override {}
    void endafterloop(int) override {}
    int usletterat(quint32) const override { return 0; }
    bool windowsstayuntilexit() const override { return false; }
};

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::plain() {
    return std::make_unique<Plain>();
}

} // namespace ui::platform
