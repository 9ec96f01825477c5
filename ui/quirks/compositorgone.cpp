#include "ui/quirks/compositorgone.h"
#include "ui/platform/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <qpa/qplatformwindow.h>
#include <QString>
#include <QThread>
#include <QWindow>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ui::quirks::compositorgone {

namespace {

// What Qt's Wayland client (6.4 and 6.8) says as it finds the connection
// broken (EPIPE, ECONNRESET): on 6.8 with QT_WAYLAND_RECONNECT set it then
// reconnects, on the GUI thread; else it ends the program at once. Any
// other word of a broken connection ("...experienced a fatal error",
// "...during blocking read event") ends it whatever is set.
constexpr char broke[] = "The Wayland connection broke. Did the Wayland compositor die?";
constexpr char anyend[] = "The Wayland connection ";

QtMessageHandler next = nullptr;
// From the word that the connection broke until Qt's reconnect is done:
// what Qt says meanwhile on the GUI thread is its account of that.
bool reconnecting = false;

[[noreturn]] void lost() {
    // Qt 6.4 finds the connection broken on its event threads and on the
    // GUI thread alike, each of which says so: the first to come here ends
    // the program, the others wait for that.
    static std::mutex once;
    once.lock();
    std::fprintf(stderr, "tarvik: the Wayland compositor has gone (the connection to it broke), "
                         "and the game cannot go on without it\n");
    std::fflush(stderr);
    std::_Exit(1);
}

// Whether a compositor answers on the socket now: a connection of its own,
// and a wl_display.sync answered by its callback's done. A socket that only
// takes the connection is not enough: a compositor killed a moment ago may
// still hold its socket as its client connections are already closed, and
// Qt, reconnecting, would connect to nothing (and end with status 1 and no
// word) or to a connection that the compositor's end then breaks (and
// crash). KWin's wrapper holds its socket while KWin starts again, and the
// new KWin answers once it is up; so the wait is long.
bool answers() {
    const int fd = platform::connectwayland();
    if (fd < 0)
        return false;
    // wl_display (object 1) request 0, sync, with the new callback 2: 12 bytes.
    const std::uint32_t sync[] = {1, 12u << 16 | 0, 2};
    bool answered = ::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == sizeof sync;
    // Events until the callback's done (object 2, event 0); the globals the
    // compositor may send first are not asked for.
    std::uint32_t header[2];
    std::size_t have = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) {
            answered = false;
            break;
        }
        const ssize_t n =
            ::recv(fd, reinterpret_cast<char*>(header) + have, sizeof header - have, 0);
        if (n <= 0) {
            answered = false;
            break;
        }
        if ((have += std::size_t(n)) < sizeof header)
            continue;
        if (header[0] == 2 && (header[1] & 0xffff) == 0)
            break;
        // The rest of this event, unread.
        std::size_t rest = (header[1] >> 16) - sizeof header;
        have = 0;
        char skip[256];
        while (rest > 0 && answered) {
            const ssize_t m = ::recv(fd, skip, std::min(rest, sizeof skip), MSG_WAITALL);
            answered = m > 0;
            rest -= answered ? std::size_t(m) : rest;
        }
    }
    ::close(fd);
    return answered;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt 6.8's reconnect (6.8.2) makes every shown window's surface anew, the
// owner of a window before it, it means, so that the window can name it
// its parent; but it clears each window's parent before it looks, and so
// makes them in the order QGuiApplication lists them, newest first: a
// dialog before the board it belongs to, which has no surface yet to name.
// The compositor takes the dialog for a window of its own, and the board,
// mapped after it, goes on top with the keyboard (KWin, every time). A
// window made before its owner is made once more, the owner there by now,
// oldest first for a dialog of a dialog.
void remakeorphans() {
    const QWindowList windows = QGuiApplication::allWindows();
    for (auto w = windows.crbegin(); w != windows.crend(); ++w) {
        QWindow* owner = (*w)->transientParent();
        if (!(*w)->isVisible() || !(*w)->handle() || !owner || !owner->isVisible())
            continue;
        if (windows.indexOf(owner) < windows.indexOf(*w))
            continue; // made after its owner, and named it
        (*w)->handle()->setVisible(false);
        (*w)->handle()->setVisible(true);
    }
}
#endif

bool qtreconnects() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    return qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT");
#else
    return false;
#endif
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool gui = QThread::currentThread() == QCoreApplication::instance()->thread();
    if (text == QLatin1String(broke) && gui && qtreconnects() && answers()) {
        // Qt connects to the compositor that answered, and makes the
        // windows anew before it returns to the event loop; they are put
        // right once it has.
        reconnecting = true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                reconnecting = false;
                remakeorphans();
            },
            Qt::QueuedConnection);
#endif
        return;
    }
    if (text.startsWith(QLatin1String(anyend)))
        lost();
    if (reconnecting && gui)
        return;
    next(type, context, text);
}

} // namespace

void reconnect() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT"))
        qputenv("QT_WAYLAND_RECONNECT", "1");
#endif
}

void watch() {
    next = qInstallMessageHandler(handle);
}

} // namespace ui::quirks::compositorgone
