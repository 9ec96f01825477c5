// The end of the program on the real event loop: once the player chooses
// Exit, or closes the board, no handler of the board runs again. Each test
// has a session of its own, so each starts before any end.
#include "tests/support/scripted.h"
#include "ui/board/boardwindow.h"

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

private:
    QString debugtext() const { return board->control<QLineEdit>("tdsp")->text(); }
    std::unique_ptr<ui::Session> session;
    std::unique_ptr<ui::BoardWindow> board;
};

void EndTest::init() {
    session = std::make_unique<ui::Session>();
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

QTEST_MAIN(EndTest)
#include "end_test.moc"
