// A second yardstick: the same empty window with one line of text in the
// Japanese face. Any program that draws text pays for starting the font
// system, which the empty window never does; this shows that share.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference with a label"));
    window.setFixedSize(490, 297);
    QLabel label(QStringLiteral("1234 2 hit 1 pair"), &window);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(12);
    label.setFont(font);
    window.show();
    return app.exec();
}
