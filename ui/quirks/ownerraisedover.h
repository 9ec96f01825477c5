// A window manager may raise a dialog's owner over the dialog and give it
// the focus without Qt seeing the owner made active anew: twm, on clicks
// on the owner's title bar and keypad a few milliseconds apart, ends with
// the owner on top and the dialog under it, and further clicks on the
// owner change nothing, as it is active already. The X server says when a
// window is covered: a modal dialog its owner now covers goes back on top,
// with the keyboard.
//
// Seen: twm, in about one try in six of such clicks (Debian 12 and 13). On
// X11, every Qt. Tests: x11_tests (aModalDialogCoveredByItsOwnerGoesBackOnTop),
// e2e_modal_twm (clicks_in_a_burst_leave_the_dialog_on_top).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <functional>
#include <map>

namespace ui::quirks {

class OwnerRaisedOver : public QObject, public QAbstractNativeEventFilter {
public:
    // `takekeyboard` gives a dialog put back on top the keyboard.
    OwnerRaisedOver(xcb_connection_t* c, std::function<void(QWidget&)> takekeyboard);
    ~OwnerRaisedOver() override;

    // `dialog`, shown or about to be, goes back above its owner whenever it
    // is covered by it.
    void watch(QWidget& dialog);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    xcb_connection_t* c_;
    std::function<void(QWidget&)> takekeyboard_;
    std::map<xcb_window_t, QPointer<QWidget>> dialogs_;
};

} // namespace ui::quirks
