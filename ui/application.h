// The program's QApplication: names the program, takes no command line, and
// turns every reason the window system cannot start into one line on stderr
// and exit status 1.
#pragma once

#include <QApplication>

namespace ui {

namespace detail {
// Runs before QApplication itself: settles which platform Qt is to start
// on, checks what that needs, and catches Qt's start-up messages.
struct Startup {
    Startup();
};
} // namespace detail

class Application : private detail::Startup, public QApplication {
public:
    // The arguments are ignored, Qt's own options (-platform, -reverse,
    // -qwindowtitle ...) included: the program takes no command line.
    Application(int& argc, char** argv);
};

} // namespace ui
