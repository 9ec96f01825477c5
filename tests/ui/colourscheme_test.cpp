// The windows' colours where the desktop prefers dark: every ground dark,
// and every text of every window readable on the ground it is drawn on, in
// the pixels the windows show.
#include "tests/support/boardfixture.h"
#include "ui/colourscheme.h"
#include "ui/dialogs/dialogs.h"
#include "ui/frame.h"

#include <QHash>
#include <QImage>
#include <QtMath>

#include <algorithm>

using ui::platform::Scheme;
using ui::test::BoardFixture;

namespace {

// A desktop whose preference the test sets.
class Desktop : public ui::platform::Appearance {
public:
    explicit Desktop(Scheme scheme) { setscheme(scheme); }
};

double luminance(QRgb rgb) {
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : qPow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// WCAG's contrast ratio, 1 to 21; 4.5 is the least for text to be read.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where a window draws text: each label and button with a caption, and
// each frame's caption on its top edge, in the window's pixels; what is
// clipped out of sight is not drawn, and the dialogs the window owns are
// windows of their own.
QList<std::pair<QString, QRect>> texts(QWidget& window) {
    QList<std::pair<QString, QRect>> out;
    const auto add = [&](QWidget* w, const QString& text, QRect rect) {
        rect &= w->visibleRegion().boundingRect();
        if (w->window() == &window && !text.isEmpty() && !rect.isEmpty())
            out.append(
                {w->objectName() + " " + text, rect.translated(w->mapTo(&window, QPoint()))});
    };
    for (auto* label : window.findChildren<QLabel*>())
        add(label, label->text(), label->contentsRect());
    for (auto* button : window.findChildren<QPushButton*>())
        add(button, button->text(), button->rect().adjusted(3, 3, -3, -3)); // inside the bevel
    for (auto* frame : window.findChildren<ui::Frame*>())
        add(frame, frame->title(), QRect(0, 0, frame->width(), frame->fontMetrics().height()));
    return out;
}

} // namespace

class ColourSchemeTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextReadableOnADarkGround();
};

void ColourSchemeTest::everyTextReadableOnADarkGround() {
    ui::ColourScheme scheme(std::make_unique<Desktop>(Scheme::dark));
    BoardFixture b;
    // Lines in the history, digits in the boxes, the answer in the dialogs.
    b.click("1234");
    b.click("5678");
    b.click("90");
    b.window.setTag(QString::fromStdString(b.window.board().answertext()));
    std::vector<std::unique_ptr<ui::Form>> dialogs;
    dialogs.push_back(std::make_unique<ui::WinDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::LostDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::GiveUpDialog>(b.window));
    dialogs.push_back(std::make_unique<ui::AboutBox>(b.window));
    std::vector<QWidget*> windows{&b.window};
    for (auto& d : dialogs) {
        d->show();
        windows.push_back(d.get());
    }
    for (QWidget* window : windows) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage shown = window->grab().toImage();
        const auto all = texts(*window);
        QVERIFY2(!all.isEmpty(), qPrintable(window->objectName()));
        for (const auto& [what, rect] : all) {
            // The ground is the commonest colour; the text, what stands out
            // most from it.
            QHash<QRgb, int> counts;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    ++counts[shown.pixel(x, y) & RGB_MASK];
            const QRgb ground =
                std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                    return a.second < b.second;
                })->first;
            double most = 1;
            for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
                most = std::max(most, contrast(ground, *it));
            const QByteArray where = (window->objectName() + "/" + what + " on #" +
                                      QString::number(ground, 16) + ": " + QString::number(most))
                                         .toUtf8();
            QVERIFY2(most >= 4.5, where.constData());
            QVERIFY2(luminance(ground) < 0.1, where.constData());
        }
    }
}

QTEST_MAIN(ColourSchemeTest)
#include "colourscheme_test.moc"
