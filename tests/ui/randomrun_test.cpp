// A hundred thousand random events on the board window: keypad clicks,
// Delete, Give up, Restart, typed characters from all of UTF-16, Tab and
// access keys, with every dialog closed as it opens. After each event the
// labels must show the engine's texts and the debug field the last code.
#include "ui/board/boardwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

class RandomRunTest : public QObject {
    Q_OBJECT
private slots:
    void hundredThousandEvents();
};

namespace {

Qt::Key keyfor(char16_t u) {
    switch (u) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    case 32:
        return Qt::Key_Space;
    default:
        break;
    }
    if (u >= u'0' && u <= u'9')
        return Qt::Key(Qt::Key_0 + (u - u'0'));
    if (u >= u'a' && u <= u'z')
        return Qt::Key(Qt::Key_A + (u - u'a'));
    if (u >= u'A' && u <= u'Z')
        return Qt::Key(Qt::Key_A + (u - u'A'));
    return Qt::Key_unknown;
}

} // namespace

void RandomRunTest::hundredThousandEvents() {
    // Read as unsigned: every seed printed replays.
    const quint32 seed = qEnvironmentVariableIsSet("TARVIK_SEED")
                             ? qEnvironmentVariable("TARVIK_SEED").toUInt()
                             : QRandomGenerator::system()->generate();
    // The moves and the way each dialog is closed draw from generators of
    // their own, so a seed replays the same moves however the dialogs'
    // timing falls on a slower machine.
    QRandomGenerator pick(seed);
    QRandomGenerator closing(seed ^ 0x9e3779b9u);
    const QByteArray seedtext = "seed " + QByteArray::number(seed) + " (rerun with TARVIK_SEED)";

    ui::Session session;
    ui::BoardWindow window(session, game::makerandom(), seed);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto btn = window.array<QPushButton, 10>("btn");
    const auto dbox = window.array<QLabel, 4>("dbox");
    const auto disp = window.array<QLabel, 20>("disp");
    auto* tdsp = window.control<QLineEdit>("tdsp");
    QList<QPushButton*> commands;
    for (const char* name : {"syusei", "giveup", "restart"})
        commands << window.control<QPushButton>(name);

    // Each dialog is closed as it opens, by OK, Esc or its close box.
    int dialogs = 0;
    ui::answermodals(session, [&](ui::Form& d) {
        ++dialogs;
        switch (closing.bounded(3)) {
        case 0:
            for (auto* b : d.findChildren<QPushButton*>())
                if (b->text() == "OK")
                    b->click();
            break;
        case 1:
            QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
            break;
        default:
            d.close();
        }
    });

    // What the debug field must show: the last typed code, or the debug
    // text when Restart came after it.
    QString expectedtdsp = tdsp->text();
    connect(window.control<QPushButton>("restart"), &QPushButton::clicked,
            [&] { expectedtdsp = QString::fromStdString(window.board().debugtext()); });

    // Exit is left out, or the run would end at its first press.
    const QString accesskeys = "dgri";
    auto* cmdend = window.control<QPushButton>("cmdend");
    const int events = 100'000;
    for (int n = 0; n < events; ++n) {
        const int kind = pick.bounded(1000);
        if (kind < 350) {
            btn[pick.bounded(10)]->click();
        } else if (kind < 420) {
            commands[pick.bounded(commands.size())]->click();
        } else if (kind < 470) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        } else if (kind < 471) {
            // An access key clicks its button at once; other Alt+letters
            // do nothing.
            char16_t letter =
                pick.bounded(2) ? accesskeys[pick.bounded(4)].unicode() : u'a' + pick.bounded(26);
            if (letter == u'e')
                letter = u'x';
            QTest::keyClick(window.windowHandle(), keyfor(letter), Qt::AltModifier);
        } else {
            // Digits a third of the time, any UTF-16 unit otherwise.
            char16_t u = kind < 700 ? u'0' + pick.bounded(10) : char16_t(pick.bounded(65536));
            if (window.focusWidget() == cmdend && (u == 13 || u == 32))
                u = u'x';
            if (u != 9)
                expectedtdsp = QString::number(static_cast<qint16>(u));
            QTest::sendKeyEvent(QTest::Click, window.windowHandle(), keyfor(u), QString(QChar(u)),
                                Qt::NoModifier);
        }

        const auto& board = window.board();
        for (int i = 0; i < 4; ++i)
            QVERIFY2(dbox[i]->text() == QString::fromStdString(board.boxes()[i]),
                     seedtext + " event " + QByteArray::number(n));
        for (int k = 0; k < 20; ++k)
            QVERIFY2(disp[k]->text() == QString::fromStdString(board.history()[k]),
                     seedtext + " event " + QByteArray::number(n));
        QVERIFY2(tdsp->text() == expectedtdsp,
                 seedtext + " event " + QByteArray::number(n) + ": " + tdsp->text().toUtf8());
        QVERIFY2(window.isVisible(), seedtext);
    }

    // Still playable after all that.
    window.control<QPushButton>("restart")->click();
    btn[1]->click();
    btn[2]->click();
    QCOMPARE(dbox[0]->text() + dbox[1]->text(), QString("12"));
    qInfo("%d events, %d dialogs closed; %s", events, dialogs, seedtext.constData());
}

QTEST_MAIN(RandomRunTest)
#include "randomrun_test.moc"
