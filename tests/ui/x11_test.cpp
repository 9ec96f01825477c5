// What the program asks of an X server itself, on a real one with no window
// manager, where the only other client is the test's own connection, which
// stands for a window manager acting when it will.
#include "ui/platform/windowsystem.h"
#include "ui/platform/xcb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <memory>

using ui::platform::xcb::inputfocus;
using ui::platform::xcb::xid;

class X11Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aClosedWindowLeavesTheKeyboardWithItsOwner();
    void keysSentAWindowThatWentReachItsOwner();
    void aClosedWindowMadeActiveGivesTheKeyboardBack();

private:
    std::unique_ptr<ui::platform::WindowSystem> windows_;
    xcb_connection_t* manager_ = nullptr;
    std::unique_ptr<QLineEdit> board_;
    QWidget* dialog_ = nullptr;
};

void X11Test::init() {
    windows_ = ui::platform::WindowSystem::x11();
    manager_ = xcb_connect(nullptr, nullptr);
    QVERIFY2(!xcb_connection_has_error(manager_), "a second connection to the X server");
    board_ = std::make_unique<QLineEdit>();
    board_->setGeometry(100, 100, 300, 200);
    dialog_ = new QWidget(board_.get(), Qt::Dialog);
    dialog_->setGeometry(150, 150, 150, 80);
    for (QWidget* window : {static_cast<QWidget*>(board_.get()), dialog_}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
}

void X11Test::cleanup() {
    board_.reset();
    xcb_disconnect(manager_);
    windows_.reset();
}

// A dialog closes: its owner takes the keyboard back, and the dialog
// leaves the screen. A window manager may act on a request to activate the
// dialog in between, and focus it; its unmap then drops the focus to the
// root, where keys reach no window.
void X11Test::aClosedWindowLeavesTheKeyboardWithItsOwner() {
    windows_->takekeyboard(*board_);
    QCOMPARE(inputfocus(ui::platform::xcb::connection()), xid(*board_));
    xcb_set_input_focus(manager_, XCB_INPUT_FOCUS_POINTER_ROOT, xid(*dialog_), XCB_CURRENT_TIME);
    QCOMPARE(inputfocus(manager_), xid(*dialog_));
    QVERIFY(windows_->keepclosed(*dialog_));
    QCOMPARE(inputfocus(ui::platform::xcb::connection()), xid(*board_));
}

// A dialog closes before the program has seen it on the screen, and goes
// at once; a window manager may have mapped it and given it the focus just
// before, and the X server sent it keys, which the program reads after.
void X11Test::keysSentAWindowThatWentReachItsOwner() {
    windows_->takekeyboard(*board_);
    QTRY_VERIFY(board_->hasFocus());
    QWidget late(board_.get(), Qt::Dialog);
    const xcb_window_t lateid = xid(late);
    xcb_key_press_event_t key{};
    key.root = xcb_setup_roots_iterator(xcb_get_setup(manager_)).data->root;
    key.event = lateid;
    key.same_screen = 1;
    constexpr std::uint8_t keycodea = 38;
    key.detail = keycodea;
    for (std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        key.response_type = type;
        xcb_send_event(manager_, false, lateid,
                       XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&key));
    }
    inputfocus(manager_);
    QVERIFY(windows_->keepclosed(late));
    QTRY_COMPARE(board_->text(), QStringLiteral("a"));
}

// A window manager that refused a dialog the focus, which its owner kept
// all along, may still offer it once, and Qt makes the dialog active then,
// even after it has closed.
void X11Test::aClosedWindowMadeActiveGivesTheKeyboardBack() {
    windows_->takekeyboard(*board_);
    QTRY_COMPARE(QApplication::activeWindow(), board_.get());
    QVERIFY(windows_->keepclosed(*dialog_));
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(dialog_);
    QT_WARNING_POP
    QCOMPARE(QApplication::activeWindow(), dialog_);
    QTRY_COMPARE(QApplication::activeWindow(), board_.get());
    QCOMPARE(inputfocus(manager_), xid(*board_));
}

QTEST_MAIN(X11Test)
#include "x11_test.moc"
