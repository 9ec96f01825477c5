// The window system as Qt alone gives it: the offscreen platform, and the
// platforms of other systems; nothing beyond Qt's own calls. Tests make
// their fakes from it, overriding the capability they are about.
#pragma once

#include "ui/platform/windowsystem.h"

namespace ui::platform {

class Plain : public WindowSystem {
public:
    void modaldialog(QWidget& window) override;
    bool notitle(QWidget& window) override;
    void askforkeyboard(QWidget& window) override;
    void takekeyboard(QWidget& window) override;
    bool keepclosed(QWidget& window) override;
    bool requeueclose(QWindow& window) override;
    void watchwindowmanager(QObject& owner, std::function<void()> changed) override;
    void endafterloop(int status) override;
    int usletterat(quint32 scancode) const override;
    bool windowsstayuntilexit() const override;
};

} // namespace ui::platform
