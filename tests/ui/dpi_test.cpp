// The layout at any DPI: every control of every window, in device pixels,
// is its 96 DPI geometry times DPI / 96, and every label's text fits its
// box in the face actually used. Run once at 96 DPI to write the reference
// (TARVIK_GEOMETRY_OUT), then at other DPIs to compare (TARVIK_GEOMETRY_IN).
// And at each DPI, under every style installed, a frame's caption is whole.
#include "tests/support/boardfixture.h"
#include "ui/dialogs/dialogs.h"

#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

using ui::test::BoardFixture;
using ui::test::described;
using ui::test::textfits;

class DpiTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlScalesAndEveryTextFits();
    void theHistorysCaptionIsWholeUnderEveryStyle();
};

namespace {

// Every widget of a window, by window and name, in device pixels; the
// window itself by its place on the screen.
void collect(QWidget& window, QMap<QString, QRectF>& out) {
    const qreal dpr = window.devicePixelRatioF();
    auto device = [dpr](const QRect& r) {
        return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
    };
    out[window.objectName()] = device(window.geometry());
    for (auto* w : window.findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            out[window.objectName() + "/" + w->objectName()] = device(w->geometry());
}

} // namespace

void DpiTest::everyControlScalesAndEveryTextFits() {
    BoardFixture b;
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.window.setTag("0528");
    b.click("1234");
    b.click("5678");
    b.click("0591");
    QMap<QString, QRectF> geometry;
    collect(b.window, geometry);
    std::vector<std::unique_ptr<ui::Form>> dialogs;
    dialogs.push_back(std::make_unique<ui::WinDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::LostDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::GiveUpDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::AboutBox>(b.window));
    QList<QWidget*> windows{&b.window};
    for (auto& d : dialogs) {
        collect(*d, geometry);
        windows << d.get();
    }

    // (The board's announcer holds what it last said in a line of no size,
    // for a screen reader only.)
    for (QWidget* w : windows)
        for (auto* label : w->findChildren<QLabel*>())
            if (!label->text().isEmpty() && !label->size().isEmpty())
                QVERIFY2(textfits(*label), described(*label));

    const qreal dpi = b.window.screen()->logicalDotsPerInch() * b.window.devicePixelRatioF();
    if (const QString out = qEnvironmentVariable("TARVIK_GEOMETRY_OUT"); !out.isEmpty()) {
        QCOMPARE(dpi, 96.0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (auto it = geometry.cbegin(); it != geometry.cend(); ++it)
            f.write(QString("%1 %2 %3 %4 %5\n")
                        .arg(it.key())
                        .arg(it->x())
                        .arg(it->y())
                        .arg(it->width())
                        .arg(it->height())
                        .toUtf8());
        return;
    }
    QFile f(qEnvironmentVariable("TARVIK_GEOMETRY_IN"));
    QVERIFY2(f.open(QIODevice::ReadOnly), "no 96 DPI reference to compare with");
    const qreal factor = dpi / 96;
    QVERIFY2(factor > 1.4, qPrintable(QString("DPI is %1").arg(dpi)));
    int compared = 0;
    while (!f.atEnd()) {
        const QStringList p = QString::fromUtf8(f.readLine()).split(' ');
        QVERIFY2(geometry.contains(p[0]), qPrintable(p[0]));
        const QRectF at96(p[1].toDouble(), p[2].toDouble(), p[3].toDouble(), p[4].toDouble());
        const QRectF now = geometry[p[0]];
        // Twips are rounded to whole pixels at each DPI, half a pixel each
        // time: the 96 DPI half-pixel grows with the factor.
        auto near = [&](qreal a, qreal b) {
            return std::abs(a * factor - b) <= 0.5 * factor + 0.5 + 1e-6;
        };
        QVERIFY2(near(at96.x(), now.x()) && near(at96.y(), now.y()) &&
                     near(at96.width(), now.width()) && near(at96.height(), now.height()),
                 qPrintable(QString("%1: %2,%3 %4x%5 at %6 DPI")
                                .arg(p[0])
                                .arg(now.x())
                                .arg(now.y())
                                .arg(now.width())
                                .arg(now.height())
                                .arg(dpi)));
        ++compared;
    }
    QCOMPARE(compared, geometry.size());
}

// The pixels the caption "Display" puts on its frame must lie clear of the
// history's box inside it, which is drawn over whatever it covers; some
// styles (KDE's Breeze) set the caption inside the frame, under the box.
void DpiTest::theHistorysCaptionIsWholeUnderEveryStyle() {
    const QString before = QApplication::style()->name();
    for (const QString& name : QStyleFactory::keys()) {
        QApplication::setStyle(name);
        BoardFixture b;
        auto* frame = b.window.control<QGroupBox>("Frame1");
        QWidget* box = b.window.control("Picture1");
        const QString caption = frame->title();
        box->hide();
        const QImage with = frame->grab().toImage();
        frame->setTitle(QString());
        const QImage without = frame->grab().toImage();
        frame->setTitle(caption);
        box->show();
        QRect ink;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        const qreal dpr = with.devicePixelRatio();
        const QRect under(box->geometry().topLeft() * dpr, box->geometry().size() * dpr);
        QVERIFY2(!ink.isEmpty(), qPrintable(name + ": no caption drawn"));
        QVERIFY2(!ink.intersects(under) && with.rect().contains(ink),
                 qPrintable(QString("%1: the caption's pixels %2,%3 %4x%5, the box %6,%7 %8x%9")
                                .arg(name)
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(under.x())
                                .arg(under.y())
                                .arg(under.width())
                                .arg(under.height())));
    }
    QApplication::setStyle(before);
}

QTEST_MAIN(DpiTest)
#include "dpi_test.moc"
