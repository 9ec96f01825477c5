#include "ui/application.h"
#include "ui/board/boardwindow.h"

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    ui::BoardWindow board;
    board.show();
    return app.exec();
}
