// The end of the program on the real event loop: once the player chooses
// Exit, or closes the board, no handler of the board runs again. Each test
// has a session of its own, so each starts before any end.
#include "tests/support/scripted.h"
#include "ui/board/boardwindow.h"
#include "ui/platform/windowsystem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using game::test::Scripted;

class EndTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exitInADialogStopsTheRestOfTheKey();
    void closingTheBoardEndsItsInput();
    void theWindowsLeaveTheScreenUnlessTheyGoWithTheProgram_data();
    void theWindowsLeaveTheScreenUnlessTheyGoWithTheProgram();

private:
    void start(std::unique_ptr<ui::platform::WindowSystem> windows);
    QString debugtext() const { return board->control<QLineEdit>("tdsp")->text(); }
    std::unique_ptr<ui::Session> session;
    std::unique_ptr<ui::BoardWindow> board;
};

void EndTest::init() {
    start(ui::platform::WindowSystem::forplatform());
}

void EndTest::start(std::unique_ptr<ui::platform::WindowSystem> windows) {
    board.reset();
    session = std::make_unique<ui::Session>(std::move(windows));
    QVERIFY(!session->ending());
    board = std::make_unique<ui::BoardWindow>(*session,
                                              std::make_unique<Scripted>(Scripted::identity()), 7);
    board->show();
    QVERIFY(QTest::qWaitForWindowActive(board.get()));
}

void EndTest::cleanup() {
    board.reset();
    session.reset();
}

void EndTest::exitInADialogStopsTheRestOfTheKey() {
    QTest::keyClicks(board->control("btn(0)"), "012");
    // An input method may deliver "35" in one key event: the 3 wins, and
    // Exit in the win dialog must leave the 5 unhandled.
    ui::answermodals(*session, [](ui::Form& d) { d.control<QPushButton>("btnexit")->click(); });
    QTimer::singleShot(0, [&] {
        QTest::sendKeyEvent(QTest::Press, board->windowHandle(), Qt::Key_3, QStringLiteral("35"),
                            Qt::NoModifier);
    });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(debugtext(), QString("51")); // the code of "3", not of "5"
    QVERIFY(session->ending());
}

void EndTest::closingTheBoardEndsItsInput() {
    QTimer::singleShot(0, [&] {
        board->control<QPushButton>("cmdend")->click();
        // A key already on its way when the board closed.
        QCoreApplication::postEvent(
            board->control("btn(0)"),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5")));
    });
    QCOMPARE(QApplication::exec(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(debugtext(), QString("0123 0123"));
    QVERIFY(session->ending());
}

void EndTest::theWindowsLeaveTheScreenUnlessTheyGoWithTheProgram_data() {
    QTest::addColumn<bool>("wayland");
    QTest::newRow("plain") << false;
    QTest::newRow("Wayland's") << true;
}

// Qt's Wayland client may abort or hang as it is torn down, and the program
// ends without that teardown there: the windows go with the program.
void EndTest::theWindowsLeaveTheScreenUnlessTheyGoWithTheProgram() {
    QFETCH(bool, wayland);
    if (wayland)
        start(ui::platform::WindowSystem::wayland());
    QTimer::singleShot(0, [&] { board->control<QPushButton>("cmdend")->click(); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(board->isVisible(), wayland);
}

QTEST_MAIN(EndTest)
#include "end_test.moc"
