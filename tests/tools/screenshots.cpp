// Renders the board and each dialog, with a known secret, to PNG files for
// the documentation: screenshots [folder]. Run it on the display you want
// to see them on (under Xvfb, for example).
#include "tests/support/scripted.h"
#include "ui/application.h"
#include "ui/board/boardwindow.h"
#include "ui/dialogs/dialogs.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

using game::test::Scripted;

namespace {

void save(QWidget& w, const QString& file) {
    w.show();
    QTest::qWait(200);
    w.grab().save(file);
}

} // namespace

int main(int argc, char* argv[]) {
    ui::Application app(argc, argv);
    const QDir out(argc > 1 ? argv[1] : "docs");
    // Answer 0 5 2 8, a few guesses on the board.
    ui::BoardWindow board(
        app.session(), std::make_unique<Scripted>(Scripted::draws({0, 5, 2, 8, 4, 1, 6, 7, 3, 9})),
        0);
    for (const char* guess : {"1234", "5678", "0591"})
        for (const char* c = guess; *c; ++c)
            board.control<QPushButton>(ui::indexed("btn", *c - '0'))->click();
    save(board, out.filePath("board.png"));
    board.setTag(QString::fromStdString(board.board().answertext()));

    ui::WinDialog win(board);
    save(win, out.filePath("tarvikwin.png"));
    ui::LostDialog lost(board);
    save(lost, out.filePath("tarviklost.png"));
    ui::GiveUpDialog gvup(board);
    save(gvup, out.filePath("tarvikgvup.png"));
    ui::AboutBox about(board);
    save(about, out.filePath("tarvik2.png"));
    return 0;
}
