// The board window with a scripted secret, shown and active, and the
// moves a player makes on it.
#pragma once

#include "tests/support/scripted.h"
#include "ui/board/boardwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace ui::test {

using game::test::Scripted;

struct BoardFixture {
    // Tests of the board alone let each dialog that opens be closed at
    // once, as by OK; tests of the dialogs look at them first.
    enum Dialogs { kept, dismissed };

    // On the platform's own window system, or on `windows` (one of another
    // platform's, or a fake).
    explicit BoardFixture(Dialogs dialogs = kept,
                          std::unique_ptr<platform::WindowSystem> windows = nullptr)
        : BoardFixture(std::make_unique<Scripted>(Scripted::twogames()), dialogs,
                       std::move(windows)) {}
    BoardFixture(std::unique_ptr<Scripted> draws, Dialogs dialogs,
                 std::unique_ptr<platform::WindowSystem> windows = nullptr)
        : session(windows ? std::move(windows) : platform::WindowSystem::forplatform())
        , script(draws.get())
        , window(session, std::move(draws), 7) {
        window.show();
        if (dialogs == dismissed)
            ui::answermodals(session, [](ui::Form& d) { d.close(); });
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
    // A key to the board's window, access keys included, which the board
    // matches itself, active or not.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), k, m);
    }
    void focus(const QString& name) { window.control(name)->setFocus(); }
    void nineteenmisses() {
        for (const char* g : game::test::nineteenmisses)
            click(QString::fromLatin1(g));
    }

    ui::Session session; // made first, gone last
    Scripted* script;    // owned by the window's board
    ui::BoardWindow window;
};

// Whether a label's text fits its box in the face actually used, stand-ins
// included; the message names the label.
inline bool textfits(const QLabel& label) {
    return QFontMetricsF(label.font()).horizontalAdvance(label.text()) <=
           label.contentsRect().width();
}
inline QByteArray described(const QLabel& label) {
    return (label.window()->objectName() + "/" + label.objectName() + ": " + label.text()).toUtf8();
}

} // namespace ui::test
