// The yardstick for start-up: an empty fixed-size Qt Widgets window of the
// board's size, built with the same compiler, flags and Qt.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference"));
    window.setFixedSize(490, 297);
    window.show();
    return app.exec();
}
