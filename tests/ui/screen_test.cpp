// Where the windows open, on the screens tests/screens/*.json describe (the
// first listed is the primary one; one starts at x = 1920):
// at their layout's place from the primary screen's corner, and moved just
// enough to be whole where the screen is too small for that.
#include "tests/support/boardfixture.h"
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
    } cases[] = {{&b.window, {2475, 1845, 7350, 4455}}, {&gvup, {3360, 2355, 4650, 2955}}};
    for (const Case& c : cases) {
        const auto& s = static_cast<ui::Form*>(c.window)->scale();
        const QRect want = s.rect(c.layout.x(), c.layout.y(), c.layout.width(), c.layout.height())
                               .translated(primary->geometry().topLeft());
        const QRect got = c.window->geometry();
        const QByteArray what = c.window->objectName().toUtf8() + " on " + primary->name().toUtf8();
        QCOMPARE(got.size(), want.size());
        if (room.contains(want + ui::usualframe)) {
            QVERIFY2(got == want, what);
        } else {
            // Whole, title bar included, and no further from its place than
            // it had to go.
            QVERIFY2(room.contains(got.adjusted(0, -1, 0, 0)), what);
            QVERIFY2(got.right() == want.right() ||
                         got.right() == room.right() - ui::usualframe.right(),
                     what);
        }
    }
}

QTEST_MAIN(ScreenTest)
#include "screen_test.moc"
