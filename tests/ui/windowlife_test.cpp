// A dialog's life from the window system's side: the orders in which real
// desktops hand the program a dialog's close, the keys typed around it, the
// focus moving on and a screen reader's bridge handing keys back late,
// replayed through Qt's interface for window systems on the offscreen
// platform. The window system is a fake that answers as a real one would
// and notes what the program asked of it.
#include "tests/support/boardfixture.h"
#include "ui/platform/windowsystem.h"

#include <qpa/qwindowsysteminterface.h>
#include <QPointer>
#include <QtTest>

using ui::test::BoardFixture;

namespace {

// Every capability, as X11's or Wayland's answers it where it matters here:
// a closed window is kept off the screen, closes act where they are read.
struct ScriptedWindows : ui::platform::WindowSystem {
    QStringList* asked;
    explicit ScriptedWindows(QStringList* log)
        : asked(log) {}
    void note(const char* what, const QWidget& w) {
        *asked << QString::fromLatin1(what) + QLatin1Char(' ') + w.objectName();
    }
    void modaldialog(QWidget& w) override { note("modaldialog", w); }
    bool notitle(QWidget&) override { return false; }
    void askforkeyboard(QWidget& w) override {
        note("askforkeyboard", w);
        w.activateWindow();
    }
    void takekeyboard(QWidget& w) override {
        note("takekeyboard", w);
        w.activateWindow();
    }
    bool keepclosed(QWidget& w) override {
        note("keepclosed", w);
        w.hide();
        return true;
    }
    bool requeueclose(QWindow&) override { return false; }
    void watchwindowmanager(QObject&, std::function<void()>) override {}
    void endafterloop(int) override {}
    int usletterat(quint32) const override { return 0; }
    bool windowsstayuntilexit() const override { return false; }
};

// One thing the window system hands on, to the board or to the dialog:
// a key typed ("Esc", "5"); "held 5", a key a screen reader's bridge held
// and hands back now, to the window it was typed at; "active", the focus
// moved there; "click", a mouse button; "close", a window manager's close.
struct Step {
    const char* to; // "board" or "dialog"
    const char* what;
};
using Script = QList<Step>;

// The window system says the focus moved to `to`; the call's name changed
// after Qt 6.4.
template <class WSI> void focusmoved(QWindow* to) {
    if constexpr (requires { WSI::handleFocusWindowChanged(to); })
        WSI::handleFocusWindowChanged(to);
    else
        WSI::handleWindowActivated(to);
    WSI::flushWindowSystemEvents();
}

} // namespace

class WindowLifeTest : public QObject {
    Q_OBJECT
    QStringList asked;
    std::unique_ptr<BoardFixture> b;
    QList<int> ends;
    void play(ui::Form& to, const QString& what);
private slots:
    void init();
    void cleanup();
    void aClosedDialogGoesOnceInputHasMovedOn_data();
    void aClosedDialogGoesOnceInputHasMovedOn();
    void aBoardMadeActiveUnderADialogGivesItTheKeyboardOnce();
};

void WindowLifeTest::init() {
    asked.clear();
    ends.clear();
    b = std::make_unique<BoardFixture>(BoardFixture::kept,
                                       std::make_unique<ScriptedWindows>(&asked));
    QVERIFY(QTest::qWaitForWindowActive(&b->window));
    b->session.setprogramend([this](int status) { ends << status; });
}

void WindowLifeTest::cleanup() {
    b.reset();
}

void WindowLifeTest::play(ui::Form& window, const QString& what) {
    using WSI = QWindowSystemInterface;
    QWindow* to = window.windowHandle();
    if (what == "active") {
        focusmoved<WSI>(to);
    } else if (what == "close") {
        WSI::handleCloseEvent<WSI::SynchronousDelivery>(to);
    } else if (what == "click") {
        // The board's 7, the dialog's OK.
        QWidget* button = window.control(&window == &b->window ? "btn(7)" : "okbtn");
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (what.startsWith("held ")) {
        const bool esc = what == "held Esc";
        const QString text = esc ? QString(QChar(0x1b)) : what.mid(5);
        const Qt::Key key = esc ? Qt::Key_Escape : Qt::Key(text.at(0).unicode());
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier, text));
    } else if (what == "Esc") {
        QTest::keyClick(to, Qt::Key_Escape);
    } else {
        QTest::keyClick(to, Qt::Key(what.at(0).unicode()), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

void WindowLifeTest::aClosedDialogGoesOnceInputHasMovedOn_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<bool>("gone");
    // X11 with twm or openbox: the server sends keys to the dialog until
    // the program's focus change reaches it.
    QTest::newRow("keys to the dialog, then the board")
        << Script{{"dialog", "Esc"}, {"dialog", "5"}, {"dialog", "6"}, {"board", "7"}} << "567_"
        << true;
    // mutter, KWin, sway: the keyboard moves on before the next key.
    QTest::newRow("the focus moves on, then a key")
        << Script{{"dialog", "Esc"}, {"board", "active"}, {"board", "5"}} << "5___" << true;
    // A compositor that moves the keyboard on a moment after the close.
    QTest::newRow("a key to the dialog, the focus, a key")
        << Script{{"dialog", "Esc"}, {"dialog", "5"}, {"board", "active"}, {"board", "6"}} << "56__"
        << true;
    // Nothing typed since: nothing tells that no key is still coming.
    QTest::newRow("no input since")
        << Script{{"dialog", "Esc"}, {"board", "active"}} << "____" << false;
    QTest::newRow("keys to the dialog only")
        << Script{{"dialog", "Esc"}, {"dialog", "5"}, {"dialog", "6"}} << "56__" << false;
    // A screen reader's bridge holds each key until the reader answers: the
    // Esc and the 5 typed at the dialog come back after the close.
    QTest::newRow("a screen reader hands keys back late") << Script{{"dialog", "held Esc"},
                                                                    {"dialog", "held 5"},
                                                                    {"board", "active"},
                                                                    {"board", "held 6"}}
                                                          << "56__" << true;
    // A click that closes the box, then one on the board's keypad.
    QTest::newRow("clicks") << Script{{"dialog", "click"}, {"board", "click"}} << "7___" << true;
    // Alt+F4 read after the Esc, for the dialog the window manager still
    // holds active: the player meant the board, and the game ends.
    QTest::newRow("a close for the closed dialog")
        << Script{{"dialog", "Esc"}, {"dialog", "close"}} << "____" << false;
}

// Keys for a closed dialog go on to the board, in the order typed, for as
// long as they may come; once input has reached the board, none can, and
// the dialog goes.
void WindowLifeTest::aClosedDialogGoesOnceInputHasMovedOn() {
    QFETCH(Script, script);
    QFETCH(QString, boxes);
    QFETCH(bool, gone);
    b->button("cmdinfo")->click();
    QPointer<ui::Form> dialog = ui::modalwindow(b->session);
    QVERIFY(dialog);
    bool closed = false;
    for (const Step& step : script) {
        const bool toboard = QByteArray(step.to) == "board";
        if (!toboard)
            QVERIFY2(dialog, qPrintable(QString("the dialog went before ") + step.what));
        play(toboard ? b->window : *dialog, QString::fromLatin1(step.what));
        closed = closed || !dialog || !dialog->isVisible();
    }
    QVERIFY2(closed, "the script never closed the dialog");
    QCOMPARE(b->boxes(), boxes);
    if (QTest::currentDataTag() == QByteArray("a close for the closed dialog")) {
        QTRY_COMPARE(ends, QList<int>{0});
        return;
    }
    QVERIFY(ends.isEmpty());
    if (gone) {
        QTRY_VERIFY2(!dialog, "the dialog stays after input reached the board");
    } else {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(dialog, "the dialog went with nothing to say no key was still coming");
    }
    QVERIFY(asked.contains("keepclosed tarvik2"));
    QVERIFY(asked.contains("takekeyboard tarvik"));
}

// A click on the board, or a window manager that keeps no dialog above
// its owner, makes the board active under an open dialog: the dialog takes
// the keyboard back, once for each time.
void WindowLifeTest::aBoardMadeActiveUnderADialogGivesItTheKeyboardOnce() {
    b->button("cmdinfo")->click();
    ui::Form* dialog = ui::modalwindow(b->session);
    QVERIFY(dialog);
    QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
    for (int time = 1; time <= 2; ++time) {
        asked.clear();
        play(b->window, "active");
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        QCOMPARE(asked.count("takekeyboard tarvik2"), 1);
    }
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    asked.clear();
    play(b->window, "active");
    QCOMPARE(asked.count("takekeyboard tarvik2"), 0);
}

QTEST_MAIN(WindowLifeTest)
#include "windowlife_test.moc"
