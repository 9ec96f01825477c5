// A window system for widget tests: the whole interface, each capability
// doing what Qt alone does (as the plain window system does), for a test to
// override the one it is about.
#pragma once

#include "ui/platform/windowsystem.h"

#include <QWidget>

namespace ui::test {

struct FakeWindows : platform::WindowSystem {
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

} // namespace ui::test
