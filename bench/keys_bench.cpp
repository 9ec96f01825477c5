// What a key press costs: a typed digit through the key preview, the
// engine and the refresh of the labels; and a whole judged guess.
#include "ui/board/boardwindow.h"

#include <QPushButton>
#include <QtTest>

class KeysBench : public QObject {
    Q_OBJECT
private slots:
    void typedDigit();
    void judgedGuess();
};

namespace {
void type(ui::BoardWindow& w, char c) {
    QTest::sendKeyEvent(QTest::Click, w.windowHandle(), Qt::Key(Qt::Key_0 + (c - '0')),
                        QString(QChar(c)), Qt::NoModifier);
}
} // namespace

void KeysBench::typedDigit() {
    ui::Session session;
    ui::BoardWindow w(session, game::makerandom(), 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* restart = w.control<QPushButton>("restart");
    // A digit followed by Delete, so every press places a digit.
    auto* del = w.control<QPushButton>("syusei");
    QBENCHMARK {
        type(w, '5');
        del->click();
    }
    restart->click();
}

void KeysBench::judgedGuess() {
    ui::Session session;
    ui::BoardWindow w(session, game::makerandom(), 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* restart = w.control<QPushButton>("restart");
    int guesses = 0;
    QBENCHMARK {
        // Nineteen guesses per game, so none ends it with a dialog.
        if (++guesses % 19 == 0)
            restart->click();
        for (char c : {'1', '2', '3', '4'})
            type(w, c);
    }
}

QTEST_MAIN(KeysBench)
#include "keys_bench.moc"
