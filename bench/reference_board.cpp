// The third yardstick: the board's window in plain Qt, the same controls in
// the same places, faces and sizes (the keypad, the commands, the frames,
// the entry boxes, the history lines and the hidden debug field), with none
// of the program's own layers. What the board costs beyond it is theirs.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {
QFont gothic(qreal points) {
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(points);
    return f;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Reference board"));
    window.setFixedSize(490, 297);
    window.setFont(gothic(9));
    auto* entry = new QGroupBox(&window);
    entry->setGeometry(8, 8, 201, 89);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLabel(entry);
        box->setGeometry(8 + 48 * i, 16, 41, 65);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setFont(gothic(45.75));
    }
    const char16_t* digits = u"０１２３４５６７８９";
    for (int d = 0; d < 10; ++d) {
        auto* b = new QPushButton(QString(QChar(digits[d])), &window);
        const int row = d == 0 ? 3 : 2 - (d - 1) / 3, column = d == 0 ? 0 : (d - 1) % 3;
        b->setGeometry(16 + 40 * column, 104 + 48 * row, 33, 41);
        b->setFont(gothic(21.75));
    }
    const struct {
        const char* caption;
        qreal points;
        int x, y;
    } commands[] = {{"&Delete", 15.75, 56, 248},
                    {"&Give up", 14.25, 136, 104},
                    {"&Restart", 14.25, 136, 152},
                    {"&Info", 12, 136, 200},
                    {"&Exit", 15.75, 136, 248}};
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromLatin1(c.caption), &window);
        b->setGeometry(c.x, c.y, 73, 41);
        b->setFont(gothic(c.points));
    }
    auto* display = new QGroupBox(QStringLiteral("Display"), &window);
    display->setGeometry(216, 8, 265, 281);
    auto* picture = new QFrame(display);
    picture->setGeometry(8, 16, 249, 257);
    picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picture->setAutoFillBackground(true);
    for (int k = 0; k < 20; ++k) {
        auto* line = new QLabel(picture);
        line->setGeometry(k < 10 ? 8 : 128, 8 + 24 * (k % 10), 113, 25);
        line->setFont(gothic(12));
    }
    (new QLabel(QStringLiteral("Debug Disp"), display))->setGeometry(8, 288, 73, 17);
    auto* debug = new QLineEdit(QStringLiteral("0123 4567"), display);
    debug->setGeometry(8, 304, 249, 18);
    debug->setReadOnly(true);
    window.show();
    return app.exec();
}
