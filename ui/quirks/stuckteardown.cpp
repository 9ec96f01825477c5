#include "ui/quirks/stuckteardown.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ui::quirks::stuckteardown {

namespace {

// Qt's accessibility bridge hands its replies to D-Bus, whose own thread
// writes them: a screen reader that pressed Exit waits for the reply, which
// an end before that thread had written it would never send ("Message
// recipient disconnected"). The bus answers a call only after what the
// connection sent before it, so one call to the bus itself sees them on
// their way.
void flushaccessibility() {
    // The bridge's connection, by the name Qt gives it.
    QDBusConnection bridge(QStringLiteral("a11y"));
    if (!bridge.isConnected())
        return;
    constexpr int timeoutms = 1000;
    bridge.call(QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
                QDBus::Block, timeoutms);
}

} // namespace

void endnow(int status) {
    flushaccessibility();
#if defined(__SANITIZE_ADDRESS__)
    // What a leak check at the exit would have found unreachable.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace ui::quirks::stuckteardown
