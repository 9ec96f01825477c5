// Writes what the end-to-end tests know of the program, read from the
// windows this build makes: each window's title by its name, the board's
// size at 96 DPI, and the version of Qt it runs on. Run on the offscreen
// platform.
#include "ui/board/boardwindow.h"
#include "ui/dialogs/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: facts OUTPUT.json\n");
        return 2;
    }
    QApplication app(argc, argv);
    ui::Session session;
    ui::BoardWindow board(session);
    const ui::WinDialog win(board);
    const ui::LostDialog lost(board);
    const ui::GiveUpDialog gvup(board);
    const ui::AboutBox about(board);
    QJsonObject titles;
    for (const ui::Form* w :
         {static_cast<const ui::Form*>(&board), static_cast<const ui::Form*>(&win),
          static_cast<const ui::Form*>(&lost), static_cast<const ui::Form*>(&gvup),
          static_cast<const ui::Form*>(&about)})
        titles[w->objectName()] = w->windowTitle();
    const qreal to96 = 96 / board.scale().dpi();
    const QJsonObject facts{{"titles", titles},
                            {"board_size", QJsonObject{{"width", qRound(board.width() * to96)},
                                                       {"height", qRound(board.height() * to96)}}},
                            {"qt", QString::fromLatin1(qVersion())}};
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(facts).toJson()) < 0) {
        std::fprintf(stderr, "facts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
