// Qt's X11 client keeps its own record of the active window, which a
// window manager can leave wrong, with no change of the X focus to set it
// right:
// - mutter offers a new window the focus (WM_TAKE_FOCUS) while refusing it
//   the X focus, and Qt makes the window active on the offer, which may be
//   handled after the window closed: the closed one stays active.
// - Hiding a dialog leaves Qt with no active window, or with the closed
//   one, where the window manager had kept the X focus on the owner all
//   along.
// The X focus has the last word, once Qt is done with the change at hand;
// and a closed window made active gives the keyboard back.
//
// Seen: Qt 6.4 under mutter (X11), in bursts. On X11, every Qt. Tests:
// x11_tests (aClosedWindowMadeActiveGivesTheKeyboardBack),
// e2e_input_order_mutter (bursts leave the board with the keyboard).
#pragma once

#include <QObject>

#include <xcb/xcb.h>

#include <functional>

namespace ui::quirks {

class ActiveFromFocus : public QObject {
public:
    // `givekeyboardback` gives the keyboard to the window that should have
    // it, where a hidden window was made active.
    ActiveFromFocus(xcb_connection_t* c, std::function<void()> givekeyboardback);
    ~ActiveFromFocus() override;

    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void recheck();

    xcb_connection_t* c_;
    std::function<void()> givekeyboardback_;
};

} // namespace ui::quirks
