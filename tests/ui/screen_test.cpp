// Where the windows open, on the screens tests/screens/*.json describe (the
// first listed is the primary one; one starts at x = 1920; one is too
// narrow for the board, one too short):
// at their layout's place from the primary screen's corner, and moved just
// enough to be whole where the screen is too small for that.
#include "tests/support/boardfixture.h"
#include "tests/support/windowtwips.h"
#include "ui/dialogs/dialogs.h"
#include "ui/placement.h"

#include <QScreen>

using ui::test::BoardFixture;

class ScreenTest : public QObject {
    Q_OBJECT
private slots:
    void windowsOpenWholeOnThePrimaryScreen();
};

void ScreenTest::windowsOpenWholeOnThePrimaryScreen() {
    BoardFixture b;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect room = primary->availableGeometry();
    ui::GiveUpDialog gvup(b.window);
    struct Case {
        QWidget* window;
        QRect layout; // twips, from the primary screen's corner
    } cases[] = {{&b.window, ui::test::twipsof("tarvik")},
                 {&gvup, ui::test::twipsof("tarvikgvup")}};
    for (const Case& c : cases) {
        const auto& s = static_cast<ui::Form*>(c.window)->scale();
        const QRect want = s.rect(c.layout.x(), c.layout.y(), c.layout.width(), c.layout.height())
                               .translated(primary->geometry().topLeft());
        const QRect got = c.window->geometry();
        const QByteArray what = c.window->objectName().toUtf8() + " on " + primary->name().toUtf8();
        QCOMPARE(got.size(), want.size());
        if (room.contains(want + ui::usualframe)) {
            QVERIFY2(got == want, what);
            continue;
        }
        // Moved just enough, along each axis on its own: where the window
        // and its frame fit, whole, and where it was or against the room's
        // far edge; where they do not, against the near edge, so that the
        // title bar stays within reach. A dialog's frame is taken to be its
        // owner's, as it stands on the screen; the board's, before it is
        // first shown, the usual one.
        const QRect owner = b.window.frameGeometry(), client = b.window.geometry();
        const QMargins frame =
            c.window == &b.window || owner == client
                ? ui::usualframe
                : QMargins(client.left() - owner.left(), client.top() - owner.top(),
                           owner.right() - client.right(), owner.bottom() - client.bottom());
        const QRect inner = room - frame;
        auto along = [](int got0, int got1, int want1, int near, int far) {
            if (got1 - got0 > far - near)
                return got0 == near;
            return near <= got0 && got1 <= far && (got1 == want1 || got1 == far);
        };
        QVERIFY2(along(got.left(), got.right(), want.right(), inner.left(), inner.right()),
                 what + " across");
        QVERIFY2(along(got.top(), got.bottom(), want.bottom(), inner.top(), inner.bottom()),
                 what + " down");
    }
}

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
