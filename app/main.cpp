#include "application.h"
#include "tarvik.h"

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    ui::tarvik board;
    board.show();
    return app.exec();
}
