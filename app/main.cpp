/*
 * Builds the application before the board, which needs its session, then runs it.
 */
#include "ui/application.h"
#include "ui/board/boardwindow.h"
#include "ui/platform/startup.h"

int main(int argc, char* argv[]) {
    ui::platform::checkstartup();
    ui::Application app(argc, argv);
    ui::BoardWindow board(app.session());
    board.show();
    return app.run();
}
