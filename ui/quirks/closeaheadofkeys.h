// Qt 6.4's Wayland client closes a window as it reads the compositor's
// close (its xdg_toplevel listener calls QWindow::close), while the keys it
// read just before wait in Qt's queue of window-system events: Alt+F4 typed
// right after the Esc that closes a dialog acted with the dialog still
// open, and was ignored as input under it. Qt 6.8's client queues the close
// behind those keys. Here the close goes to the end of that queue, and acts
// once it comes round, the Esc done.
//
// Seen: Qt 6.4, sway, mutter, KWin. Built before Qt 6.8, asked on Wayland.
// Tests: close_tests, e2e_wayland_* (a close read with a dialog's Esc acts
// after it). Reproducer: docs/faults/close-ahead-of-keys.md.
#pragma once

#include <QPointer>
#include <QWindow>

#include <vector>

namespace ui::quirks {

class CloseAheadOfKeys {
public:
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Called with a close the compositor sent `window`: true where it has
    // been sent again behind the input queued before it, and is to be
    // dropped now; false to let it act (nothing queued, or it is the close
    // sent again, come round).
    bool requeue(QWindow& window);

private:
    std::vector<QPointer<QWindow>> requeued_; // on their way round the queue
#else
    bool requeue(QWindow&) {
        // Qt 6.8's client queues the close behind the keys itself.
        return false;
    }
#endif
};

} // namespace ui::quirks
