// The program's QApplication: names the program, sets up the fonts, and
// turns a missing display into one line on stderr and exit status 1.
#pragma once

#include <QApplication>

namespace ui {

namespace detail {
// Set up before QApplication itself, to catch its start-up messages.
struct StartupMessages {
    StartupMessages();
};
} // namespace detail

class Application : private detail::StartupMessages, public QApplication {
public:
    Application(int& argc, char** argv);
};

} // namespace ui
