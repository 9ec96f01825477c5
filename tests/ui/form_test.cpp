// The window services every window is built on: key preview, typed
// characters, buttons and Enter, Esc and the cancel button, focus order.
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/platform/keyplaces.h"
#include "ui/platform/plain.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <qpa/qwindowsysteminterface.h>
#include <QPushButton>
#include <QtTest>

using namespace ui;

namespace {

// In twips, 1440 to the inch, so at 96 DPI 15 of them make a pixel; the probe controls all end
// inside its 4500 by 3000.
const WindowLayout testwindow{"probe", "Probe", 1500, 1500, 4500, 3000, WindowStyle::tool};

// A button nested in a frame, so an ignored key travels up two parents.
std::vector<Control> probecontrols() {
    using enum Kind;
    using enum Style;
    // The last number of each row is the tab index, which differs from the listing order on
    // purpose: nested 1, field 2, first 3, quit 5. The frame has 0 and the label 4, so the focus
    // test can tell that both are skipped.
    return {
        {button, "first", "", 120, 120, 1200, 495, "&First", 12, plain, 3},
        {frame, "box", "", 120, 720, 3000, 1500, "Box", 0, plain, 0},
        {button, "nested", "box", 120, 240, 1200, 495, "&Nested", 12, plain, 1},
        {textfield, "field", "box", 120, 840, 1200, 300, "", 0, plain, 2},
        {label, "words", "", 1440, 120, 1200, 300, "Words", 0, plain, 4},
        {button, "quit", "", 3000, 120, 1200, 495, "Quit", 12, cancel, 5},
    };
}

// A window system that numbers keys by their place, as X11's and Wayland's
// do, on the offscreen platform.
struct KeysByPlace : platform::Plain {
    int usletterat(quint32 scancode) const override { return platform::usletteratxkb(scancode); }
};

struct Probe {
    explicit Probe(
        std::unique_ptr<platform::WindowSystem> windows = platform::WindowSystem::plain())
        : session(std::move(windows))
        , form(session, testwindow, probecontrols()) {
        form.setKeyPreview([this](char16_t c) {
            seen += QChar(c);
            clicksatpreview = clicks;
        });
        for (auto* b : form.findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, [this, b] {
                ++clicks;
                clicked = b->objectName();
            });
    }
    Session session; // made first, gone last
    Form form;
    QString seen, clicked;
    int clicks = 0, clicksatpreview = -1;
};

} // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void sharedEdgesStayShared();
    void typedTextOfKeys_data();
    void typedTextOfKeys();
    void keyPreviewSeesEachCharacterOnceBeforeTheControl();
    void enterAndSpaceClickTheFocusedButtonEscTheCancelButton();
    void focusFollowsTabIndexAndWrapsAround();
    void accessKeysClickTheirButtons();
    void accessKeysUnderEveryLayout_data();
    void accessKeysUnderEveryLayout();
    void accessLetterFromWhatAKeyStandsFor();
};

// Controls side by side in twips stay side by side in pixels: no gap and
// no overlap, whatever the DPI does to the rounding.
void FormTest::sharedEdgesStayShared() {
    for (qreal dpi : {96.0, 100.0, 120.0, 144.0, 150.0, 192.0})
        for (int x : {0, 7, 120, 840, 1559})
            for (int w : {7, 495, 615, 1095}) {
                const Scale s(dpi);
                // Both axes get the same numbers, so one pair of rectangles checks across and
                // down. At 96 DPI, x = 7 and w = 7 put the shared edge at 14 twips, 0.93 pixel,
                // which rounds to 1; position and width rounded apart would each give 0 and leave
                // the two out of step.
                const QRect left = s.rect(x, x, w, w), right = s.rect(x + w, x + w, 30, 30);
                // QRect::right() and bottom() name the last pixel inside, hence the + 1 to reach
                // the neighbour's first.
                QVERIFY2(left.right() + 1 == right.left() && left.bottom() + 1 == right.top(),
                         qPrintable(QString("%1 DPI, %2 + %3 twips").arg(dpi).arg(x).arg(w)));
            }
}

// Each row gives a key event as the platform might deliver it, and in the last column what
// typedtext() must make of it; an empty string there means that no character was typed.
void FormTest::typedTextOfKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    QTest::newRow("digit") << int(Qt::Key_5) << none << "5"
                           << "5";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a"
                            << "a";
    QTest::newRow("space") << int(Qt::Key_Space) << none << " "
                           << " ";
    // The key code says nothing here, so the character has to come from the event's text.
    QTest::newRow("full-width five") << int(Qt::Key_unknown) << none << "５"
                                     << "５";
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r"
                           << "\r";
    // The event has no text, so the carriage return must be derived from the key code; Esc below
    // is the same case.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << ""
                                  << "\r";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b"
                               << "\b";
    QTest::newRow("esc without text") << int(Qt::Key_Escape) << none << ""
                                      << "\x1b";
    QTest::newRow("ctrl+a with text") << int(Qt::Key_A) << ctrl << "\x01"
                                      << "\x01";
    // Z is the 26th letter, so Ctrl+Z is character 26, 0x1a, even when the event brings no text.
    QTest::newRow("ctrl+z without text") << int(Qt::Key_Z) << ctrl << ""
                                         << "\x1a";
    // Text alone is not enough: with Ctrl held, the digit in the event does not count as typed.
    QTest::newRow("ctrl+5") << int(Qt::Key_5) << ctrl << "5"
                            << "";
    QTest::newRow("alt+d is an access key") << int(Qt::Key_D) << alt << "d"
                                            << "";
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t"
                         << "";
    QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << ""
                               << "";
    // Delete may carry 0x7f as its text, yet it types nothing, unlike Backspace.
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f"
                            << "";
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << ""
                           << "";
    QTest::newRow("function key") << int(Qt::Key_F1) << none << ""
                                  << "";
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                 << "";
}

void FormTest::typedTextOfKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(typedtext(event), typed);
}

void FormTest::keyPreviewSeesEachCharacterOnceBeforeTheControl() {
    Probe p;
    p.form.show();
    // A widget has the keyboard focus only while its window is active, so the test waits before it
    // relies on setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    auto* nested = p.form.control<QPushButton>("nested");
    nested->setFocus();
    // The button ignores "a", so the event climbs to the frame and the window.
    QTest::keyClick(nested, Qt::Key_A);
    QCOMPARE(p.seen, QString("a"));
    // Enter clicks the button, after the preview has seen it: not consumed.
    QTest::keyClick(nested, Qt::Key_Return);
    QCOMPARE(p.seen, QString("a\r"));
    // Had the preview come after the click, this would be 1.
    QCOMPARE(p.clicksatpreview, 0);
    QCOMPARE(p.clicks, 1);
    // The text field takes the key itself; the preview still sees it once.
    auto* field = p.form.control<QLineEdit>("field");
    field->setFocus();
    QTest::keyClicks(field, "x5");
    QCOMPARE(p.seen, QString("a\rx5"));
    // Tab moves the focus and types nothing, so the record stays as it was.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(p.seen, QString("a\rx5"));
}

void FormTest::enterAndSpaceClickTheFocusedButtonEscTheCancelButton() {
    Probe p;
    p.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    auto* first = p.form.control<QPushButton>("first");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(p.clicked, QString("first"));
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(first, Qt::Key_Space);
    // One click each for Return, keypad Enter and Space.
    QCOMPARE(p.clicks, 3);
    // The focus is still on "first", yet Esc must click "quit", the one button with the cancel
    // style.
    QTest::keyClick(first, Qt::Key_Escape);
    QCOMPARE(p.clicked, QString("quit"));
    QCOMPARE(p.clicks, 4);
    // Either flag would bring in Qt's own default-button rules, so the clicks by Enter above must
    // not rest on them.
    for (auto* b : p.form.findChildren<QPushButton*>())
        QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
}

void FormTest::focusFollowsTabIndexAndWrapsAround() {
    Probe p;
    p.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    // Frames and labels never take the focus, whatever their tab index.
    const QStringList order{"nested", "field", "first", "quit", "nested", "field"};
    // The window opens with the focus on the lowest tab index that can take it: 1, since the frame
    // holds 0.
    QCOMPARE(QApplication::focusWidget()->objectName(), order[0]);
    // From "first" at 3 the focus passes over the label at 4 to "quit" at 5, then wraps round to
    // "nested".
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("nested"));
}

void FormTest::accessKeysClickTheirButtons() {
    Probe p;
    p.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    // Through the window system, where shortcuts are matched; an access
    // key shows its button pressed for a moment before the click.
    QTest::keyClick(p.form.windowHandle(), Qt::Key_F, Qt::AltModifier);
    // The click comes a moment after the key, so this polls instead of comparing at once.
    QTRY_COMPARE(p.clicked, QString("first"));
    QTest::keyClick(p.form.windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(p.clicked, QString("nested"));
    QCOMPARE(p.seen, QString()); // access keys are not typed characters
    // The ampersand in "&First" only marks the access key and must not reach a screen reader.
    QCOMPARE(p.form.control<QPushButton>("first")->accessibleName(), QString("First"));
}

// Key codes as X11 and Wayland give them: the kernel's, plus 8.
constexpr quint32 placeofD = 32 + 8, placeofF = 33 + 8, placeofN = 49 + 8, placeofM = 50 + 8,
                  placeofbracket = 26 + 8;

void FormTest::accessKeysUnderEveryLayout_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("scancode");
    QTest::addColumn<bool>("byplace"); // the window system numbers keys by place
    QTest::addColumn<QString>("clicked");
    QTest::newRow("latin") << int(Qt::Key_F) << "f" << placeofF << true << "first";
    // Dvorak and the like: the letter typed counts, not where the key is.
    QTest::newRow("latin, elsewhere") << int(Qt::Key_F) << "f" << placeofD << true << "first";
    QTest::newRow("russian alone") << 0x410 << QStringLiteral("а") << placeofF << true << "first";
    QTest::newRow("greek alone") << 0x39d << QStringLiteral("ν") << placeofN << true << "nested";
    // Hindi's keys in the places of letters type vowel signs as well.
    QTest::newRow("hindi alone, a vowel sign")
        << 0x93f << QStringLiteral("ि") << placeofF << true << "first";
    QTest::newRow("russian, places unknown")
        << 0x410 << QStringLiteral("а") << placeofF << false << "";
    // A Russian letter whose key has no Latin letter on a US keyboard.
    QTest::newRow("russian off the letters")
        << 0x425 << QStringLiteral("х") << placeofbracket << true << "";
    // AZERTY types a comma where a US keyboard has M: a Latin layout's own
    // keys stand for what they type.
    QTest::newRow("azerty comma") << int(Qt::Key_Comma) << "," << placeofM << true << "";
}

// Alt with a key as the window system hands it over, on every layout.
void FormTest::accessKeysUnderEveryLayout() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(quint32, scancode);
    QFETCH(bool, byplace);
    QFETCH(QString, clicked);
    Probe p(byplace ? std::make_unique<KeysByPlace>() : platform::WindowSystem::plain());
    p.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.form));
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleExtendedKeyEvent(p.form.windowHandle(), type, key,
                                                       Qt::AltModifier, scancode, 0, 0, text);
    QWindowSystemInterface::flushWindowSystemEvents();
    QCOMPARE(p.clicked, clicked);
    QCOMPARE(p.clicks, clicked.isEmpty() ? 0 : 1);
    QCOMPARE(p.seen, QString());
}

// What Qt says a key may stand for, best first, as a keyboard with a
// Russian layout and a Latin one beside it gives it.
void FormTest::accessLetterFromWhatAKeyStandsFor() {
    const int alt = Qt::AltModifier, ve = 0x412;
    struct Case {
        const char* what;
        QList<int> candidates;
        int place, letter;
    };
    const Case cases[] = {
        {"the latin layout's letter", {alt | ve, alt | Qt::Key_D}, 0, Qt::Key_D},
        {"before the place", {alt | ve, alt | Qt::Key_D}, Qt::Key_G, Qt::Key_D},
        {"the place with no latin layout", {alt | ve}, Qt::Key_D, Qt::Key_D},
        {"the key's own first", {alt | Qt::Key_E, alt | Qt::Key_D}, 0, Qt::Key_E},
        // Dvorak beside Russian: the key has a full stop there, not the
        // letter of its place on a US keyboard.
        {"not the place beside a latin layout", {alt | 0x423, alt | Qt::Key_Period}, Qt::Key_E, 0},
        {"a digit", {alt | Qt::Key_4}, 0, Qt::Key_4},
        {"nothing", {alt | ve, alt | Qt::Key_Comma}, 0, 0},
    };
    for (const Case& c : cases)
        QVERIFY2(accessletter(c.candidates, c.place) == c.letter, c.what);
}

QTEST_MAIN(FormTest)
#include "form_test.moc"
