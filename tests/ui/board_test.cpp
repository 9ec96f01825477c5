// The board window driven as a player would: clicks, typed keys, Tab,
// access keys, with the secret scripted so every line is known.
#include "tests/support/boardfixture.h"
#include "tests/support/windowtwips.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <map>

using ui::test::BoardFixture;
using ui::test::described;
using ui::test::textfits;

class BoardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<BoardFixture> b;
private slots:
    void init();
    void cleanup();
    void startsBlankWithTheDebugText();
    void playsAGuessByClicksOrKeys_data();
    void playsAGuessByClicksOrKeys();
    void showsTheCodeOfEveryTypedCharacter_data();
    void showsTheCodeOfEveryTypedCharacter();
    void spaceOnTheOpenedWindowClicksZero();
    void enterClicksTheFocusedButtonEscNothing();
    void tabGoesRoundInTabIndexOrder();
    void deleteAndItsAccessKey();
    void giveUpWritesTheAnswerAndTheTag();
    void lossRevealsTheAnswerAndSetsTheTag();
    void restartBlanksAndShowsTheNewDebugText();
    void speaksToAScreenReader();
    void announcesWhatEachMoveChanges_data();
    void announcesWhatEachMoveChanges();
    void theHistoryReadsLineByLine_data();
    void theHistoryReadsLineByLine();
    void tellsNothingOfWhatIsOutOfSight();
    void layoutIsInTwips();
};

namespace {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// What the board announces, as the accessibility bridge is told it.
QStringList* heard = nullptr;
void hear(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Announcement && heard)
        *heard << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
}
class Ear {
public:
    QStringList said;
    explicit Ear(QWidget*) {
        heard = &said;
        QAccessible::setActive(true);
        previous_ = QAccessible::installUpdateHandler(hear);
    }
    ~Ear() {
        QAccessible::installUpdateHandler(previous_);
        heard = nullptr;
    }

private:
    QAccessible::UpdateHandler previous_;
};
#else
// What the announcer says: each time it is shown, a screen reader speaks
// the lines it holds and shows them on the braille line (Orca 43), but a
// line its own name repeats, which is then spoken only.
class Ear : public QObject {
public:
    QStringList said;
    explicit Ear(QWidget* announcer) { announcer->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(watched);
        QStringList words;
        if (const QString name = notification->text(QAccessible::Name); !name.isEmpty())
            words << "named " + name;
        for (int i = 0; i < notification->childCount(); ++i)
            if (notification->child(i)->role() == QAccessible::StaticText)
                words << notification->child(i)->text(QAccessible::Name);
        said << words.join(" | ");
        return false;
    }
};
#endif
} // namespace

// Each test has a board of its own, shown and active.
void BoardTest::init() {
    b = std::make_unique<BoardFixture>(BoardFixture::dismissed);
    QVERIFY(QTest::qWaitForWindowActive(&b->window));
}

void BoardTest::cleanup() {
    QVERIFY2(!b->script->overrun, "the game drew more than its script");
    b.reset();
}

void BoardTest::startsBlankWithTheDebugText() {
    QCOMPARE(b->window.windowTitle(), QString("Tarvik Version 0.05"));
    QCOMPARE(b->text("tdsp"), QString("0123 0123"));
    QCOMPARE(b->boxes(), QString("____"));
    for (int k = 0; k < 20; ++k)
        QCOMPARE(b->line(k), QString());
    QCOMPARE(b->window.tag(), QString());
    QVERIFY(!b->window.windowIcon().isNull());
    const auto flags = b->window.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(b->window.minimumSize(), b->window.maximumSize());
}

void BoardTest::playsAGuessByClicksOrKeys_data() {
    QTest::addColumn<bool>("keys");
    QTest::newRow("clicks") << false;
    QTest::newRow("keys") << true;
}

void BoardTest::playsAGuessByClicksOrKeys() {
    QFETCH(bool, keys);
    auto enter = [&](const QString& digits) { keys ? b->type(digits) : b->click(digits); };
    enter("12");
    QCOMPARE(b->boxes(), QString("12__"));
    enter("2"); // refused: already in the guess
    QCOMPARE(b->boxes(), QString("12__"));
    enter("34");
    QCOMPARE(b->line(0), QString("1234 3 hit 0 pair"));
    QCOMPARE(b->boxes(), QString("1234"));
    enter("5");
    QCOMPARE(b->boxes(), QString("5___"));
    enter("123");
    QCOMPARE(b->line(1), QString("5123 0 hit 3 pair"));
    enter("0123");
    QCOMPARE(b->line(2), QString("0123 BINGO!!"));
    QVERIFY(b->window.board().finished());
    if (keys)
        QCOMPARE(b->window.keynum(), 3);
    // Every line fits its label in the face actually used, stand-ins included.
    for (int k = 0; k < 3; ++k) {
        auto* label = b->window.control<QLabel>(ui::indexed("disp", k));
        QVERIFY2(textfits(*label), described(*label));
    }
}

void BoardTest::showsTheCodeOfEveryTypedCharacter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("boxes");
    const int none = Qt::NoModifier;
    QTest::newRow("5") << int(Qt::Key_5) << none << "5"
                       << "53"
                       << "5___";
    QTest::newRow("7") << int(Qt::Key_7) << none << "7"
                       << "55"
                       << "7___";
    QTest::newRow("a") << int(Qt::Key_A) << none << "a"
                       << "97"
                       << "____";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b"
                               << "8"
                               << "____";
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r"
                           << "13"
                           << "____";
    QTest::newRow("esc") << int(Qt::Key_Escape) << none << "\x1b"
                         << "27"
                         << "____";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " "
                           << "32"
                           << "____";
    QTest::newRow("ctrl+a") << int(Qt::Key_A) << int(Qt::ControlModifier) << ""
                            << "1"
                            << "____";
    QTest::newRow("full-width five") << int(Qt::Key_unknown) << none << "５"
                                     << "-235"
                                     << "____";
    // Not typed characters: the debug text stays.
    QTest::newRow("alt+x") << int(Qt::Key_X) << int(Qt::AltModifier) << "x"
                           << "0123 0123"
                           << "____";
    QTest::newRow("arrow") << int(Qt::Key_Up) << none << ""
                           << "0123 0123"
                           << "____";
}

void BoardTest::showsTheCodeOfEveryTypedCharacter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, boxes);
    // On the picture box no key clicks a button, so only the preview acts.
    b->focus("Picture1");
    auto send = [&] {
        QTest::sendKeyEvent(QTest::Click, b->window.windowHandle(), Qt::Key(key), text,
                            Qt::KeyboardModifiers(modifiers));
    };
    send();
    QCOMPARE(b->text("tdsp"), code);
    QCOMPARE(b->boxes(), boxes);
    QCOMPARE(b->window.focusWidget()->objectName(), QString("Picture1"));

    // After the end of a game the code is still shown; nothing else changes.
    b->window.control<QPushButton>("giveup")->click();
    b->focus("Picture1");
    const QString before = b->boxes();
    b->window.control<QLineEdit>("tdsp")->clear();
    send();
    QCOMPARE(b->text("tdsp"), code == "0123 0123" ? QString() : code);
    QCOMPARE(b->boxes(), before);
    QCOMPARE(b->line(1), QString());
}

void BoardTest::spaceOnTheOpenedWindowClicksZero() {
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("btn(0)"));
    b->key(Qt::Key_Space);
    QCOMPARE(b->boxes(), QString("0___"));
    QCOMPARE(b->text("tdsp"), QString("32"));
}

void BoardTest::enterClicksTheFocusedButtonEscNothing() {
    b->focus("btn(4)");
    b->key(Qt::Key_Return);
    QCOMPARE(b->boxes(), QString("4___"));
    b->key(Qt::Key_Escape);
    QCOMPARE(b->boxes(), QString("4___"));
    QVERIFY(b->window.isVisible());
    for (auto* button : b->window.findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
}

void BoardTest::tabGoesRoundInTabIndexOrder() {
    QStringList order;
    for (int i = 0; i < 10; ++i)
        order << ui::indexed("btn", i);
    order << "syusei"
          << "giveup"
          << "restart"
          << "cmdinfo"
          << "cmdend"
          << "tdsp"
          << "Picture1"
          << "btn(0)";
    QCOMPARE(QApplication::focusWidget()->objectName(), order[0]);
    for (int i = 1; i < order.size(); ++i) {
        b->key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    b->key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Picture1"));
    // Tab is no typed character.
    QCOMPARE(b->text("tdsp"), QString("0123 0123"));
}

void BoardTest::deleteAndItsAccessKey() {
    b->click("12");
    b->button("syusei")->click();
    QCOMPARE(b->boxes(), QString("1___"));
    b->click("2");
    QCOMPARE(b->boxes(), QString("12__"));
    // An access key clicks its button at once, before the next key.
    b->key(Qt::Key_D, Qt::AltModifier);
    QCOMPARE(b->boxes(), QString("1___"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("syusei"));
    b->click("234");
    b->key(Qt::Key_D, Qt::AltModifier); // right after a judged guess: all blank
    QCOMPARE(b->boxes(), QString("____"));
    QCOMPARE(b->line(0), QString("1234 3 hit 0 pair"));
    // Three digits, Delete, two digits, all in one go: the guess is the
    // first two, then the last two.
    for (auto [key, mods] : {std::pair{Qt::Key_1, Qt::NoModifier},
                             {Qt::Key_2, Qt::NoModifier},
                             {Qt::Key_3, Qt::NoModifier},
                             {Qt::Key_D, Qt::AltModifier},
                             {Qt::Key_4, Qt::NoModifier},
                             {Qt::Key_5, Qt::NoModifier}})
        QTest::sendKeyEvent(QTest::Click, b->window.windowHandle(), key,
                            mods ? QString() : QString(QChar(char16_t(key))), mods);
    QCOMPARE(b->line(1), QString("1245 2 hit 0 pair"));
}

void BoardTest::giveUpWritesTheAnswerAndTheTag() {
    b->click("4567");
    b->click("89");
    b->key(Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(b->line(1), QString("Answer is 0123"));
    QCOMPARE(b->window.tag(), QString("0123"));
    QCOMPARE(b->boxes(), QString("89__"));
    // Once the game has ended, Give up does nothing, and the tag stays.
    b->window.setTag("kept");
    b->button("giveup")->click();
    QCOMPARE(b->line(2), QString());
    QCOMPARE(b->window.tag(), QString("kept"));
}

void BoardTest::lossRevealsTheAnswerAndSetsTheTag() {
    b->nineteenmisses();
    b->type("987");
    QCOMPARE(b->window.tag(), QString());
    b->type("0");
    QCOMPARE(b->line(19), QString("9870 1 hit 0 pair"));
    QCOMPARE(b->boxes(), QString("0123"));
    QCOMPARE(b->window.tag(), QString("0123"));
}

void BoardTest::restartBlanksAndShowsTheNewDebugText() {
    b->nineteenmisses();
    b->click("9870");
    QCOMPARE(b->boxes(), QString("0123"));
    b->key(Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(b->boxes(), QString("____"));
    for (int k = 0; k < 20; ++k)
        QCOMPARE(b->line(k), QString());
    QCOMPARE(b->text("tdsp"), QString("0123 1902"));
    QCOMPARE(b->window.tag(), QString("0123")); // Restart never clears the tag
    b->click("1902");
    QCOMPARE(b->line(0), QString("1902 BINGO!!"));
}

void BoardTest::speaksToAScreenReader() {
    auto name = [&](const QString& control) {
        auto* iface = QAccessible::queryAccessibleInterface(b->window.control(control));
        return iface ? iface->text(QAccessible::Name) : QString("(no interface)");
    };
    for (int i = 0; i < 10; ++i)
        QCOMPARE(name(ui::indexed("btn", i)), QString::number(i));
    QCOMPARE(name("syusei"), QString("Delete"));
    QCOMPARE(name("giveup"), QString("Give up"));
    QCOMPARE(name("cmdend"), QString("Exit"));
    b->click("1234");
    QCOMPARE(name("dbox(2)"), QString("3"));
    QCOMPARE(name("disp(0)"), QString("1234 3 hit 0 pair"));
    // An empty line has nothing to say: a screen reader's flat review
    // reads out whatever text a label has, its description too.
    auto* empty = QAccessible::queryAccessibleInterface(b->window.control("disp(1)"));
    QCOMPARE(empty->text(QAccessible::Name) + empty->text(QAccessible::Description), QString());
    auto* box = QAccessible::queryAccessibleInterface(b->window.control("dbox(0)"));
    QCOMPARE(box->text(QAccessible::Description), QString("Entry box 1"));
    auto* window = QAccessible::queryAccessibleInterface(&b->window);
    QCOMPARE(window->role(), QAccessible::Window); // a frame, not a filler
    QVERIFY(!window->state().modal);
    auto* del = QAccessible::queryAccessibleInterface(b->button("syusei"))->actionInterface();
    QVERIFY(del);
    QCOMPARE(del->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{"Alt+D"});
}

// Moves as a player makes them: "c" clicks the digits that follow, "t"
// types them, D, G and R are the access keys, "|" separates moves.
void BoardTest::announcesWhatEachMoveChanges_data() {
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("wanted");
    QTest::newRow("clicked digits, then the guess")
        << "c1234" << QStringList{"1", "2", "3", "1234 3 hit 0 pair"};
    // The screen reader echoes typed keys itself.
    QTest::newRow("typed guess") << "t1234" << QStringList{"1234 3 hit 0 pair"};
    QTest::newRow("a refused digit, a letter") << "c11|ta" << QStringList{"1"};
    QTest::newRow("deletes, the last with nothing left")
        << "t12|D|D|D" << QStringList{"1", "Entry blank"};
    QTest::newRow("delete clears a judged guess")
        << "t4567|D" << QStringList{"4567 0 hit 0 pair", "Entry blank"};
    // The dialog that ends a game says its last line and the answer.
    QTest::newRow("give up, then moves that do nothing") << "G|G|D|c5|t5" << QStringList{};
    QTest::newRow("restart") << "t12|R" << QStringList{"New game"};
    QTest::newRow("win") << "t4567|t0123" << QStringList{"4567 0 hit 0 pair"};
}

void BoardTest::announcesWhatEachMoveChanges() {
    QFETCH(QString, moves);
    QFETCH(QStringList, wanted);
    auto* announcer = b->window.findChild<QWidget*>("announcer");
    QVERIFY(announcer);
    auto* notification = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(notification->role(), QAccessible::Notification);
    Ear ear(announcer);
    const std::map<QChar, Qt::Key> accesskeys{{'D', Qt::Key_D}, {'G', Qt::Key_G}, {'R', Qt::Key_R}};
    for (const QString& move : moves.split('|')) {
        if (move[0] == 'c')
            b->click(move.mid(1));
        else if (move[0] == 't')
            b->type(move.mid(1));
        else
            b->key(accesskeys.at(move[0]), Qt::AltModifier);
    }
    QCOMPARE(ear.said, wanted);
    QCOMPARE(announcer->size(), QSize(0, 0)); // heard, never seen
}

// The history box is a read-only text to a screen reader, its filled
// lines in order (the right column after the left), a caret on one of
// them that keys move; "|" separates keys, guesses come first.
void BoardTest::theHistoryReadsLineByLine_data() {
    QTest::addColumn<int>("guesses");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("line"); // where the caret ends, -1 for no line
    QTest::newRow("no guess") << 0 << "Down|PgDn" << -1;
    QTest::newRow("the first line as it takes the focus") << 3 << "" << 0;
    QTest::newRow("down and up") << 3 << "Down|Down|Up" << 1;
    QTest::newRow("down stops at the last") << 3 << "Down|Down|Down|Down" << 2;
    QTest::newRow("up stops at the first") << 3 << "Up" << 0;
    QTest::newRow("page down, page up") << 12 << "PgDn" << 11;
    QTest::newRow("ctrl+end, ctrl+home") << 12 << "^End|Down|^Home" << 0;
    QTest::newRow("home and end alone move nothing") << 12 << "Down|End|Home" << 1;
}

void BoardTest::theHistoryReadsLineByLine() {
    QFETCH(int, guesses);
    QFETCH(QString, keys);
    QFETCH(int, line);
    // Twelve misses: the secret is 0123.
    const QStringList misses{"4567", "5678", "6789", "7894", "8945", "9456",
                             "4578", "5689", "6794", "7845", "8956", "9467"};
    for (int k = 0; k < guesses; ++k)
        b->type(misses[k]);
    b->focus("Picture1");
    const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
        {"Up", {Qt::Key_Up, {}}},
        {"Down", {Qt::Key_Down, {}}},
        {"PgDn", {Qt::Key_PageDown, {}}},
        {"Home", {Qt::Key_Home, {}}},
        {"End", {Qt::Key_End, {}}},
        {"^Home", {Qt::Key_Home, Qt::ControlModifier}},
        {"^End", {Qt::Key_End, Qt::ControlModifier}}};
    for (const QString& key : keys.split('|', Qt::SkipEmptyParts))
        b->key(named.at(key).first, named.at(key).second);
    auto* box = QAccessible::queryAccessibleInterface(b->window.control("Picture1"));
    QAccessibleTextInterface* text = box->textInterface();
    QVERIFY(text);
    QVERIFY(box->state().readOnly && box->state().multiLine);
    QStringList lines;
    for (int k = 0; k < guesses; ++k)
        lines << b->line(k) + '\n';
    QCOMPARE(text->text(0, text->characterCount()), lines.join(QString()));
    QCOMPARE(box->text(QAccessible::Name),
             guesses ? QString("Display") : QString("Display, empty"));
    int start = -1, end = -1;
    const QString at =
        text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    QCOMPARE(at, line < 0 ? QString() : lines[line]);
    QCOMPARE(text->text(start, end), at);
}

// The debug field and its label lie below the frame's inner edge: a screen
// reader gets nothing of them, though the field changes with every key
// and still takes the focus on its turn. (Their events are held back only
// where a screen reader listens: the end-to-end tests show that.)
void BoardTest::tellsNothingOfWhatIsOutOfSight() {
    b->type("1a");
    b->focus("tdsp");
    QCOMPARE(b->text("tdsp"), QString("97"));
    QVERIFY(b->window.control("tdsp")->hasFocus());
    for (const char* name : {"tdsp", "Label1"}) {
        QWidget* control = b->window.control(name);
        auto* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        for (auto t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            QCOMPARE(iface->text(t), QString());
        QVERIFY(!iface->textInterface());
        QVERIFY(iface->state().invisible);
    }
}

// Each control's place and size in device pixels is its twips at the
// screen's DPI.
void BoardTest::layoutIsInTwips() {
    const QScreen* screen = b->window.screen();
    const qreal dpi = screen->logicalDotsPerInch() * b->window.devicePixelRatioF();
    struct Twips {
        const char* name;
        int x, y, w, h;
    };
    const Twips table[] = {
        {"dbox(0)", 120, 240, 615, 975},    {"dbox(3)", 2280, 240, 615, 975},
        {"btn(7)", 240, 1560, 495, 615},    {"btn(0)", 240, 3720, 495, 615},
        {"syusei", 840, 3720, 1095, 615},   {"cmdend", 2040, 3720, 1095, 615},
        {"Frame1", 3240, 120, 3975, 4215},  {"Picture1", 120, 240, 3735, 3855},
        {"disp(0)", 120, 120, 1695, 375},   {"disp(9)", 120, 3360, 1695, 375},
        {"disp(10)", 1920, 120, 1695, 375}, {"disp(19)", 1920, 3360, 1695, 375},
        {"tdsp", 120, 4560, 3735, 270},
    };
    const qreal dpr = b->window.devicePixelRatioF();
    auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 1.5; };
    for (const auto& t : table) {
        const QRect g = b->window.control(t.name)->geometry();
        const qreal f = dpi / 1440;
        QVERIFY2(near(g.x() * dpr, t.x * f) && near(g.y() * dpr, t.y * f) &&
                     near(g.width() * dpr, t.w * f) && near(g.height() * dpr, t.h * f),
                 qPrintable(QString("%1 at %2 DPI: %3,%4 %5x%6")
                                .arg(t.name)
                                .arg(dpi)
                                .arg(g.x())
                                .arg(g.y())
                                .arg(g.width())
                                .arg(g.height())));
    }
    const QRect window = ui::test::twipsof("tarvik");
    QVERIFY(near(b->window.width() * dpr, window.width() * dpi / 1440));
    QVERIFY(near(b->window.height() * dpr, window.height() * dpi / 1440));
    // Point sizes follow the same DPI.
    const QFontInfo box(b->window.control("dbox(0)")->font());
    QVERIFY2(std::abs(box.pixelSize() * dpr - 45.75 * dpi / 72) <= 2,
             qPrintable(QString::number(box.pixelSize())));
    // Clipped out of sight by the frame, yet there.
    auto* frame = b->window.control("Frame1");
    QVERIFY(b->window.control("tdsp")->geometry().top() > frame->height());
    QVERIFY(b->window.control("tdsp")->isVisible());
}

QTEST_MAIN(BoardTest)
#include "board_test.moc"
