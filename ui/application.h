// The program's QApplication: names the program, takes no command line,
// holds the state of the program's windows for the run, and gives them the
// colours the desktop prefers.
#pragma once

#include "ui/colourscheme.h"
#include "ui/session.h"

#include <QApplication>

#include <memory>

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
    std::unique_ptr<ColourScheme> colours_;
};

} // namespace ui
