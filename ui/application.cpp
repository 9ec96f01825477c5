#include "ui/application.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ui {

namespace {

struct Held {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<Held>& held() {
    static std::vector<Held> messages;
    return messages;
}

// While the platform starts, its messages are held back: if it cannot
// start, the player gets one line saying why instead of a page of toolkit
// diagnostics and an abort; if it can, the messages are passed on as usual.
void holdstartup(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held().push_back(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        std::fputs("tarvik: no display to show the game on (DISPLAY is not set); start it from a "
                   "graphical desktop session, or under a virtual one such as xvfb-run\n",
                   stderr);
    else
        std::fprintf(stderr,
                     "tarvik: cannot open the display %s; check that it is running and that "
                     "this user may connect to it\n",
                     display && *display ? display : wayland);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

detail::StartupMessages::StartupMessages() {
    qInstallMessageHandler(holdstartup);
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {
    qInstallMessageHandler(nullptr);
    for (const Held& m : std::exchange(held(), {})) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qt_message_output(m.type, context, m.text);
    }

    setApplicationName(QStringLiteral("tarvik"));
    setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    setDesktopFileName(QStringLiteral(TARVIK_ID));
}

} // namespace ui
