// Closes in the order of input, on the Wayland window system: a close from
// the window system acts after the keys it read before it, and the
// program's own closes (a dialog's OK, the board's Exit) act at once, ahead
// of keys typed after them. Events come through Qt's interface for window
// systems, as its Wayland client hands them on, on the offscreen platform.
#include "tests/support/boardfixture.h"
#include "ui/platform/windowsystem.h"

#include <qpa/qwindowsysteminterface.h>
#include <QPointer>
#include <QtTest>

using ui::test::BoardFixture;

namespace {

// Keys the client has read and queued, to come in the event loop.
void queuekey(QWindow* window, Qt::Key key, const QString& text = {}) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, type, key, Qt::NoModifier, text);
}

} // namespace

class CloseTest : public QObject {
    Q_OBJECT
    std::unique_ptr<BoardFixture> b;
    QList<int> ends;
    // Opens the About box; the box.
    ui::Form* about();
private slots:
    void init();
    void cleanup();
    void aCloseReadAfterADialogsEscActsAfterIt_data();
    void aCloseReadAfterADialogsEscActsAfterIt();
    void theProgramsOwnClosesActAtOnce_data();
    void theProgramsOwnClosesActAtOnce();
};

void CloseTest::init() {
    b = std::make_unique<BoardFixture>(BoardFixture::kept, ui::platform::WindowSystem::wayland());
    QVERIFY(QTest::qWaitForWindowActive(&b->window));
    ends.clear();
    b->session.setprogramend([this](int status) { ends << status; });
}

void CloseTest::cleanup() {
    b.reset();
}

ui::Form* CloseTest::about() {
    b->button("cmdinfo")->click();
    ui::Form* box = ui::modalwindow(b->session);
    return box && box->objectName() == "tarvik2" ? box : nullptr;
}

void CloseTest::aCloseReadAfterADialogsEscActsAfterIt_data() {
    QTest::addColumn<bool>("toabout");
    // Where the compositor had not moved the keyboard to the box yet, and
    // where it had.
    QTest::newRow("sent to the board") << false;
    QTest::newRow("sent to the About box") << true;
}

// Alt+I, Esc and Alt+F4 typed with no pause, the Esc and the close read in
// one go: Qt 6.4's client queues the Esc and hands the close on at once,
// with the About box still open. The player closed the box, then the board.
void CloseTest::aCloseReadAfterADialogsEscActsAfterIt() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt 6.8's Wayland client queues the compositor's close behind the keys itself");
#endif
    QFETCH(bool, toabout);
    QPointer<ui::Form> box = about();
    QVERIFY(box);
    queuekey(box->windowHandle(), Qt::Key_Escape);
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        toabout ? box->windowHandle() : b->window.windowHandle());
    QVERIFY2(box->isVisible() && ends.isEmpty(), "the close acted ahead of the Esc");
    QTRY_VERIFY2(!ends.isEmpty(),
                 qPrintable(QStringLiteral("the program did not end; the About box is %1")
                                .arg(box && box->isVisible() ? "open" : "closed")));
    QCOMPARE(ends, QList<int>{0});
}

void CloseTest::theProgramsOwnClosesActAtOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("the About box's OK") << "ok";
    QTest::newRow("the About box's Esc") << "esc";
    QTest::newRow("the board's Exit") << "exit";
}

// A 5 typed right after the close, read and queued as the close acts: it
// reaches the board, the dialog gone; or comes after the end.
void CloseTest::theProgramsOwnClosesActAtOnce() {
    QFETCH(QString, way);
    if (way == "exit") {
        queuekey(b->window.windowHandle(), Qt::Key_5, "5");
        b->button("cmdend")->click();
        QCOMPARE(ends, QList<int>{0});
        return;
    }
    QPointer<ui::Form> box = about();
    QVERIFY(box);
    if (way == "ok") {
        queuekey(box->windowHandle(), Qt::Key_5, "5");
        box->control<QPushButton>("okbtn")->click();
        QVERIFY2(!box->isVisible(), "the About box is still open after its OK");
    } else {
        queuekey(box->windowHandle(), Qt::Key_Escape);
        queuekey(box->windowHandle(), Qt::Key_5, "5");
    }
    QCoreApplication::processEvents();
    QCOMPARE(ui::modalwindow(b->session), nullptr);
    QCOMPARE(b->boxes(), QString("5___"));
    QVERIFY(ends.isEmpty());
}

QTEST_MAIN(CloseTest)
#include "close_test.moc"
