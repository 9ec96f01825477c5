#include "ui/platform/startup.h"
#include "ui/quirks/compositorgone.h"
#include "ui/quirks/staleaccessibles.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ui::platform {

namespace {

// The platform Qt is to start on, as Qt names its plugin ("xcb", "wayland").
QString platform;

// What the window system's libraries write to stderr themselves while the
// platform starts (Xlib's "Authorization required..." for a server that
// refuses the user) is held in memory too, and written out only if the
// start succeeds.
int realstderr = -1;

void holdstderr() {
    const int held = ::memfd_create("tarvik-startup", MFD_CLOEXEC);
    if (held < 0)
        return;
    std::fflush(stderr);
    realstderr = ::dup(STDERR_FILENO);
    ::dup2(held, STDERR_FILENO);
    ::close(held);
}

// Puts stderr back; what was held is written out if `keep`.
void releasestderr(bool keep) {
    if (realstderr < 0)
        return;
    std::fflush(stderr);
    const int held = ::dup(STDERR_FILENO);
    ::dup2(realstderr, STDERR_FILENO);
    ::close(realstderr);
    realstderr = -1;
    if (keep) {
        char buffer[4096];
        ::lseek(held, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(held, buffer, sizeof buffer)) > 0;)
            if (::write(STDERR_FILENO, buffer, std::size_t(n)) != n)
                break;
    }
    ::close(held);
}

// One line, in place of anything held, and status 1.
[[noreturn]] void cannotstart(const QString& why) {
    releasestderr(false);
    std::fprintf(stderr, "tarvik: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// The Debian packages that hold the plugins, as the package names them.
QString debianpackage(const QString& name) {
    return name == QLatin1String("wayland") ? QStringLiteral(TARVIK_WAYLAND_PACKAGE)
                                            : QStringLiteral(TARVIK_QPA_PACKAGE);
}

QString notinstalled(const QString& name) {
    return QStringLiteral("Qt's platform plugin \"%1\" is not installed (Debian package %2)")
        .arg(name, debianpackage(name));
}

// Whether Qt will find the platform's plugin, where Qt looks for it. The
// files are named for the platform ("libqxcb.so"; "libqwayland.so" in
// Debian's Qt 6.10 and later, in libqt6waylandclient6, which qt6-wayland
// depends on), and before that Wayland's were two, one of which serves the
// name ("wayland" is the generic one or the EGL one).
bool plugininstalled(const QString& name) {
    QStringList files{QStringLiteral("libq%1.so").arg(name)};
    if (name == QLatin1String("wayland"))
        files << QStringLiteral("libqwayland-generic.so") << QStringLiteral("libqwayland-egl.so");
    QStringList dirs;
    if (const QString d = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !d.isEmpty())
        dirs << d;
    for (const QString& d : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        dirs << d + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& d : dirs)
        for (const QString& f : files)
            if (QDir(d).exists(f))
                return true;
    return false;
}

bool set(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// A connection to the Unix socket at `path`, or -1; a leading '@' names an
// abstract one, as X servers on Linux also offer.
int connectto(const std::string& path) {
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof(addr.sun_path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    addr.sun_family = AF_UNIX;
    socklen_t length = sizeof(sa_family_t) + path.size();
    std::memcpy(addr.sun_path, path.data(), path.size());
    if (path[0] == '@')
        addr.sun_path[0] = '\0';
    else
        ++length; // the terminating zero
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a Unix socket at `path` takes a connection.
bool reachable(const std::string& path) {
    const int fd = connectto(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The path of the Wayland compositor's socket that the environment names
// (WAYLAND_DISPLAY, in XDG_RUNTIME_DIR unless a path), as libwayland finds
// it; empty where it names none.
QString waylandsocket() {
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (display.isEmpty() || (!display.startsWith(u'/') && runtime.isEmpty()))
        return {};
    return display.startsWith(u'/') ? display : runtime + u'/' + display;
}

QString x11blocked() {
    if (qEnvironmentVariable("DISPLAY").isEmpty())
        return QStringLiteral(
            "no display to show the game on (DISPLAY is not set); start it from a graphical "
            "desktop session, or under a virtual one such as xvfb-run");
    return {};
}

// Why Qt could not connect to the X server: the display named is asked
// again only once Qt has failed, so a start that works makes one
// connection, Qt's own. Stderr is still held meanwhile, which keeps the
// reason libxcb writes straight to it from the player.
void x11failed() {
    const QString display = qEnvironmentVariable("DISPLAY");
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(c);
    xcb_disconnect(c);
    if (failed) {
        // A local server whose socket answers turned this user away; one
        // that does not answer is not there.
        char* host = nullptr;
        int number = 0;
        const bool local = xcb_parse_display(nullptr, &host, &number, nullptr) && host && !*host;
        std::free(host);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (local && (reachable("@" + socket) || reachable(socket)))
            cannotstart(QStringLiteral("the X server of display %1 refused this user; check its "
                                       "authorization (XAUTHORITY, xhost)")
                            .arg(display));
        cannotstart(QStringLiteral("cannot reach the X display %1; check that its server is "
                                   "running")
                        .arg(display));
    }
}

QString waylandblocked() {
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return QStringLiteral(
            "no Wayland display to show the game on (WAYLAND_DISPLAY is not set)");
    const QString socket = waylandsocket();
    if (socket.isEmpty())
        return QStringLiteral("cannot find the Wayland display %1: XDG_RUNTIME_DIR is not set")
            .arg(display);
    if (!reachable(socket.toStdString()))
        return QStringLiteral(
                   "cannot reach the Wayland display %1; check that the compositor is running")
            .arg(socket);
    return {};
}

// Why Qt could not start on the platform `name`, as far as can be told
// before it tries; empty if nothing stands in the way.
QString blocked(const QString& name) {
    const bool ours = name == QLatin1String("xcb") || name == QLatin1String("wayland");
    if (!plugininstalled(name))
        return ours ? notinstalled(name)
                    : QStringLiteral("Qt has no platform plugin \"%1\", which QT_QPA_PLATFORM "
                                     "asks for; unset it to use the desktop's")
                          .arg(name);
    if (name == QLatin1String("xcb"))
        return x11blocked();
    if (name == QLatin1String("wayland"))
        return waylandblocked();
    return {};
}

// Which platform Qt will start on, as Qt 6 chooses on Linux: it tries the
// platforms of QT_QPA_PLATFORM's list in turn or, without one, Wayland in
// a Wayland session, then X11, and starts on the first that starts. Qt
// 6.4 and 6.8 (Debian 12's and 13's) do so alike; neither passes GNOME by.
//
// Qt is not asked, because it cannot be: it settles on a platform only as
// the application starts, and once none can start it ends the program
// with the page of diagnostics this is here to replace. What Qt then
// starts on is Qt's own choice, which the session reads back
// (WindowSystem::forplatform); a wrong guess here would only name the
// wrong plugin or display when nothing can start, or turn a player away
// that Qt would have let in, which the tests of the start-up look for.
void chooseplatform() {
    const bool asked = set("QT_QPA_PLATFORM");
    QStringList candidates;
    if (asked) {
        for (const QString& entry :
             qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts))
            candidates << entry.section(u':', 0, 0); // "offscreen:option=..."
    } else {
        if (set("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
            candidates << QStringLiteral("wayland");
        candidates << QStringLiteral("xcb");
    }
    QString why;
    for (const QString& name : candidates) {
        const QString reason = blocked(name);
        if (reason.isEmpty()) {
            platform = name;
            break;
        }
        // A Wayland session without Qt's Wayland plugin, or with a display
        // that is gone, still has X11 (XWayland, say), and Qt gets there
        // after it: the plugin missing is the reason to give only if
        // nothing else starts.
        if (why.isEmpty() || why == notinstalled(QStringLiteral("wayland")))
            why = reason;
    }
    if (platform.isEmpty())
        cannotstart(why.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM names no platform") : why);
    // Qt would try those before it again, and warn of each as it failed.
    if (!asked && platform != candidates.front())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
}

struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage>& held() {
    static std::vector<HeldMessage> messages;
    return messages;
}

// While the platform starts, its messages are held back: if it cannot
// start for a reason not foreseen above, the player gets one line instead
// of a page of toolkit diagnostics and an abort; if it can, the messages
// are passed on as usual.
void holdstartup(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held().push_back(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    if (platform == QLatin1String("xcb"))
        x11failed();
    // Qt's last word says what failed, in its first line.
    const QString qt = text.section(u'\n', 0, 0).trimmed();
    cannotstart(QStringLiteral("Qt's platform plugin \"%1\" could not be started%2; reinstalling "
                               "the Debian package %3 may help")
                    .arg(platform, qt.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(qt),
                         debianpackage(platform)));
}

} // namespace

int connectwayland() {
    return connectto(waylandsocket().toStdString());
}

void checkstartup() {
    chooseplatform();
    if (platform == QLatin1String("wayland"))
        quirks::compositorgone::reconnect();
    qInstallMessageHandler(holdstartup);
    holdstderr();
}

void startupdone() {
    releasestderr(true);
    qInstallMessageHandler(nullptr);
    for (const HeldMessage& m : std::exchange(held(), {})) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    quirks::staleaccessibles::quiet();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        quirks::compositorgone::watch();
}

} // namespace ui::platform
