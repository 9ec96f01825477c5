// The board window with a scripted secret, shown and active, and the
// moves a player makes on it.
#pragma once

#include "tests/support/scripted.h"
#include "ui/board/boardwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace ui::test {

using game::test::Scripted;

// Two games' worth of draws: 0 1 2 3, then 1 9 0 2.
inline std::unique_ptr<Scripted> twogames() {
    auto draws = Scripted::identity();
    const auto second = Scripted::draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    draws.insert(draws.end(), second.begin(), second.end());
    return std::make_unique<Scripted>(draws);
}

struct BoardFixture {
    // Tests of the board alone let each dialog that opens be closed at
    // once, as by OK; tests of the dialogs look at them first.
    enum Dialogs { kept, dismissed };

    explicit BoardFixture(Dialogs dialogs = kept)
        : window(twogames(), 7) {
        window.show();
        ok = QTest::qWaitForWindowActive(&window);
        if (dialogs == dismissed) {
            QObject::connect(&dismiss, &QTimer::timeout, [] {
                if (auto* d = ui::modalwindow())
                    d->close();
            });
            dismiss.start(0);
        }
    }
    QPushButton* button(const QString& name) { return window.control<QPushButton>(name); }
    QString text(const QString& name) const {
        if (auto* l = window.control<QLabel>(name))
            return l->text();
        return window.control<QLineEdit>(name)->text();
    }
    QString boxes() const {
        QString s;
        for (int i = 0; i < 4; ++i) {
            const QString b = text(ui::indexed("dbox", i));
            s += b.isEmpty() ? QString("_") : b;
        }
        return s;
    }
    QString line(int k) const { return text(ui::indexed("disp", k)); }
    void click(const QString& digits) {
        for (QChar c : digits)
            button(ui::indexed("btn", c.digitValue()))->click();
    }
    // Keys come in through the window system, as from the keyboard: to the
    // focused control, with access keys and Tab handled on the way.
    void type(const QString& keys) {
        for (QChar c : keys)
            QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }
    // Access keys act in the active window only; a closed dialog hands
    // the activation back to the board, though not at once.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (!window.isActiveWindow()) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        QTest::keyClick(window.windowHandle(), k, m);
    }
    void focus(const QString& name) { window.control(name)->setFocus(); }
    void nineteenmisses() {
        for (const char* g :
             {"4567", "4568", "4569", "4578", "4579", "4589", "4678", "4679", "4689", "4789",
              "5678", "5679", "5689", "5789", "6789", "1045", "2046", "3047", "1230"})
            click(g);
    }

    ui::BoardWindow window;
    bool ok = false;
    QTimer dismiss;
};

} // namespace ui::test
