// The X server sends a key to the window with the focus as it is typed,
// and Qt drops those it reads for a window it has destroyed since: keys
// typed right after a dialog closed, where its native window went at once
// (one the window manager had not mapped yet may still have been given the
// focus just before, by openbox). They go to the window that has the
// keyboard now, as keys for a closed window still there do (the session
// sends them on), until the server says it destroyed the window: it sends
// nothing for it after that.
//
// Seen: openbox, Qt 6.4 and 6.8. On X11, every Qt. Test: x11_tests
// (keysSentAWindowThatWentReachItsOwner).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <set>

class QWindow;

namespace ui::quirks {

class KeysForGone : public QObject, public QAbstractNativeEventFilter {
public:
    // Keys for the windows gone go to `to`, as it is at the time.
    explicit KeysForGone(const QPointer<QWidget>& to);
    ~KeysForGone() override;

    // From when the native window of `window`, closed, is destroyed.
    void watch(QWindow& window);

    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    const QPointer<QWidget>& to_;
    std::set<xcb_window_t> gone_; // destroyed, the server not yet done with
};

} // namespace ui::quirks
