#include "ui/application.h"

#include "ui/platform/startup.h"

namespace ui {

namespace {

int& noarguments() {
    static int count = 1; // the program's name alone
    return count;
}

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc > 0 ? noarguments() : argc, argv) {
    platform::startupdone();
    setApplicationName(QStringLiteral(TARVIK_INTERNAL_NAME));
    setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    setDesktopFileName(QStringLiteral(TARVIK_ID));
    colours_ = std::make_unique<ColourScheme>(platform::Appearance::desktop());
}

int Application::run() {
    const int status = exec();
    session_.windowsystem().endafterloop(status);
    return status;
}

} // namespace ui
