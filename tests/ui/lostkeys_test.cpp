// The keyboard's events as the compositor sends them, through the program's
// listener, and what Qt's listener behind it is told: a key the compositor
// sends a surface the program has destroyed goes to the window the program
// gives the keyboard, and Qt hears of the keyboard's moves once each, and
// only of surfaces that are there.
#include "ui/quirks/framesfreedtwice.h"
#include "ui/quirks/lostkeys.h"

#include <QStringList>
#include <QTest>

#include <wayland-client-protocol.h>

#include <cstdio>
#include <unistd.h>

using ui::quirks::lostkeys::Relay;

namespace {

// Surfaces by letter; only their addresses count.
char surfaces[26];

wl_surface* surface(QChar letter) {
    return reinterpret_cast<wl_surface*>(&surfaces[letter.unicode() - 'A']);
}

QString name(const wl_surface* s) {
    return s ? QString(QChar(char16_t('A' + (reinterpret_cast<const char*>(s) - surfaces)))) : "-";
}

// What Qt's listener was told, one word each.
QStringList told;

constexpr wl_keyboard_listener qt{
    .keymap = [](void*, wl_keyboard*, uint32_t, int32_t, uint32_t) {},
    .enter = [](void*, wl_keyboard*, uint32_t, wl_surface* s,
                wl_array*) { told << "enter " + name(s); },
    .leave = [](void*, wl_keyboard*, uint32_t, wl_surface* s) { told << "leave " + name(s); },
    .key = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t,
              uint32_t) { told << QStringLiteral("key"); },
    .modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
};

} // namespace

class WaylandKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() { told.clear(); }
    void cleanup() { ui::quirks::lostkeys::sendlostkeysto(nullptr); }

    void keysForASurfaceGone_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("wanted");
        // B is the board, which the program gives the keyboard to; D a
        // dialog that closes ("gone": its surface destroyed), E another
        // window. "enter -", "leave -": of a surface destroyed since.
        // "idle": the event loop has handled what came.
        QTest::newRow("while Qt has the keyboard") << "B"
                                                   << "enter D, key, leave D, enter B, key"
                                                   << "enter D, key, leave D, enter B, key";
        QTest::newRow("sent to a dialog gone")
            << "B"
            << "enter D, gone D, key, key, leave -, enter B, key, idle"
            << "enter D, enter B, key, key, leave -, key";
        QTest::newRow("the dialog gone before the compositor gave it the keyboard")
            << "B"
            << "enter B, leave B, enter -, key, leave -, enter B, idle"
            << "enter B, leave B, enter -, enter B, key, leave -";
        QTest::newRow("and then the keyboard given to another window")
            << "B"
            << "enter D, gone D, key, leave -, enter E, key"
            << "enter D, enter B, key, leave -, leave B, enter E, key";
        QTest::newRow("and then given to none of the program's")
            << "B"
            << "enter D, gone D, key, leave -, idle"
            << "enter D, enter B, key, leave -, leave B";
        QTest::newRow("and then the board gone too")
            << "B"
            << "enter D, gone D, key, gone B, leave -, enter E, idle"
            << "enter D, enter B, key, leave -, enter E";
        QTest::newRow("no window to give the keyboard to") << ""
                                                           << "enter D, gone D, key"
                                                           << "enter D, key";
        QTest::newRow("a surface gone that had no keyboard") << "B"
                                                             << "enter B, gone D, key"
                                                             << "enter B, key";
    }
    void keysForASurfaceGone() {
        QFETCH(QString, to);
        QFETCH(QString, events);
        QFETCH(QString, wanted);
        wl_surface* target = to.isEmpty() ? nullptr : surface(to[0]);
        ui::quirks::lostkeys::sendlostkeysto([target] { return target; });
        const Relay relay = ui::quirks::lostkeys::relay(&qt, nullptr);
        wl_array nokeys{};
        for (const QString& event : events.split(", ")) {
            const QStringList word = event.split(' ');
            wl_surface* s = word.size() > 1 && word[1] != "-" ? surface(word[1][0]) : nullptr;
            if (word[0] == "enter")
                relay.listener->enter(relay.data, nullptr, 0, s, &nokeys);
            else if (word[0] == "leave")
                relay.listener->leave(relay.data, nullptr, 0, s);
            else if (word[0] == "key")
                relay.listener->key(relay.data, nullptr, 0, 0, 30, 1);
            else if (word[0] == "gone")
                ui::quirks::lostkeys::destroying(s);
            else if (word[0] == "idle")
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        QCOMPARE(told.join(", "), wanted);
    }
};

// What the code writes on stderr while `run` runs.
template <class Run> QString stderrof(Run run) {
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* file = std::tmpfile();
    dup2(fileno(file), 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::rewind(file);
    char text[512] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return QString::fromUtf8(text, qsizetype(n));
}

class StandAsideTest : public QObject {
    Q_OBJECT

private slots:
    // First, before any other standing aside has been said.
    void itSaysSoOnce() {
        const QString said = stderrof([] {
            for (int i = 0; i < 2; ++i)
                ui::quirks::lostkeys::relay(&qt, nullptr, "the game keeps them unaided");
        });
        QCOMPARE(said, QString("tarvik: keys typed as a dialog closes are left to Qt: the game "
                               "keeps them unaided\n"));
    }
    // Where Qt or libwayland is not what the relay was written for, it
    // lets Qt's own listener have the keyboard, and says so once.
    void theRelayStandsAsideWhereItDoesNotFit_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("why");
        QTest::newRow("Qt 6.4, the keyboard it knows") << "6.4.2" << 6 << "";
        QTest::newRow("Qt 6.8") << "6.8.2" << 6 << "";
        QTest::newRow("Qt 6.11, where the game keeps the keys unaided")
            << "6.11.2" << 6 << "the game keeps them unaided with Qt 6.11.2";
        QTest::newRow("a keyboard with an event more")
            << "6.8.2" << 7 << "libwayland's keyboard has 7 events, of which the program knows 6";
    }
    void theRelayStandsAsideWhereItDoesNotFit() {
        QFETCH(QString, running);
        QFETCH(int, events);
        QFETCH(QString, why);
        const std::string unsuited =
            ui::quirks::lostkeys::unsuited(running.toLatin1().constData(), events);
        QCOMPARE(QString::fromStdString(unsuited), why);
        int data = 0;
        const Relay relay = ui::quirks::lostkeys::relay(&qt, &data, unsuited);
        QCOMPARE(relay.listener == &qt, !why.isEmpty());
        QCOMPARE(relay.data == &data, !why.isEmpty());
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The frame gate stands aside where Qt takes the lock itself.
    void the_frame_gate_stands_aside_from_qt_6_8_on() {
        const QString said = stderrof([] { ui::quirks::framesfreedtwice::install("6.8.2"); });
        QVERIFY(!ui::quirks::framesfreedtwice::guarding());
        QCOMPARE(said,
                 QString("tarvik: Wayland frames are left to Qt: Qt 6.8.2 takes its own lock\n"));
        ui::quirks::framesfreedtwice::install("6.4.2");
        QVERIFY(ui::quirks::framesfreedtwice::guarding());
    }
#endif
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    WaylandKeysTest keys;
    StandAsideTest aside;
    return QTest::qExec(&keys, argc, argv) | QTest::qExec(&aside, argc, argv);
}
#include "lostkeys_test.moc"
