// The end of the program on the real event loop: once the player chooses
// Exit, or closes the board, no handler of the board runs again. Each test
// has a session of its own, so each starts before any end.
#include "tests/support/boardfixture.h"
#include "ui/platform/windowsystem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using game::test::Scripted;
using ui::test::BoardFixture;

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
    std::unique_ptr<BoardFixture> fixture;
    ui::Session* session = nullptr;
    ui::BoardWindow* board = nullptr;
};

void EndTest::init() {
    start(ui::platform::WindowSystem::forplatform());
}

void EndTest::start(std::unique_ptr<ui::platform::WindowSystem> windows) {
    fixture.reset();
    fixture = std::make_unique<BoardFixture>(std::make_unique<Scripted>(Scripted::identity()),
                                             BoardFixture::kept, std::move(windows));
    session = &fixture->session;
    QVERIFY(!session->ending());
    board = &fixture->window;
    QVERIFY(QTest::qWaitForWindowActive(board));
}

void EndTest::cleanup() {
    fixture.reset();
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

// Exit ends the program with status 0 on either window system. The windows
// leave the screen as it ends; on Wayland they go with the program, which
// only the tests of the real binary can see (e2e_exit_paths).
void EndTest::theWindowsLeaveTheScreenUnlessTheyGoWithTheProgram() {
    QFETCH(bool, wayland);
    if (wayland)
        start(ui::platform::WindowSystem::wayland());
    QTimer::singleShot(0, [&] { board->control<QPushButton>("cmdend")->click(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(session->ending());
    if (!wayland)
        QVERIFY(!board->isVisible());
}

QTEST_MAIN(EndTest)
#include "end_test.moc"
