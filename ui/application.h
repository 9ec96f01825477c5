// The program's QApplication: names the program, takes no command line, and
// holds the state of the program's windows for the run.
#pragma once

#include "ui/session.h"

#include <QApplication>

namespace ui {

class Application : public QApplication {
public:
    // The arguments are ignored, Qt's own options (-platform, -reverse,
    // -qwindowtitle ...) included: the program takes no command line.
    Application(int& argc, char** argv);

    Session& session() { return session_; }

    // The event loop, then what the window system needs for the end; the
    // status the program ends with.
    int run();

private:
    Session session_;
};

} // namespace ui
