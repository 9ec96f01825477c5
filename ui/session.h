// The state of the program's windows for one run: which are open, which
// one is modal over the others, whether the program is ending, and where
// each key goes. The application owns one, and hands it to the main window,
// which hands it to the windows it opens; a test makes its own, afresh.
#pragma once

#include "ui/platform/windowsystem.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ui {

// What a window of the program does with a key typed to it.
class KeyTarget {
public:
    // Called with a key typed while this window has the keyboard, at the
    // control with the focus, before that control sees it. Returns whether
    // the key is used up (an access key); if not, the control gets it.
    virtual bool takekey(const QKeyEvent& key) = 0;

protected:
    ~KeyTarget() = default;
};

class Session : public QObject {
    Q_OBJECT
public:
    // Asks the window system through `windows`, by default the one Qt
    // started on.
    explicit Session(
        std::unique_ptr<platform::WindowSystem> windows = platform::WindowSystem::forplatform());
    ~Session() override;
    platform::WindowSystem& windowsystem() const { return *windowsystem_; }

    // A window of the program, from when it is made until it is destroyed;
    // the first without an owner is the main window.
    void add(QWidget* window, KeyTarget* keys);
    void remove(QWidget* window);

    // `window` is shown modal to the whole program until it closes: no
    // other window takes input, and keys go to it.
    void openmodal(QWidget* window);

    // Every window goes the same way once closed: it takes no input from
    // then on, its owner gets the keyboard back, and it leaves the screen
    // as Qt closes it; a retired one is deleted once input has reached
    // another window since, when none can still be on its way to it (and,
    // while an assistive technology listens, once another has closed).
    // Closing the main window ends the program.
    void close(QWidget* window);
    void retire(QWidget* window);
    // Closes `window` as the program's own act (a button's handler, a
    // close sent on to the window on top): at once. The window system's
    // closes act in their place among the input it sent, after the keys
    // typed before them.
    void unload(QWidget& window);
    // The modal window on top, if one is open.
    QWidget* modal() const;
    // Whether `widget` may not act now: a modal window other than its own
    // is open, its own has been closed, or the program is ending. This
    // covers what an assistive technology asks of a control, which comes by
    // no input event.
    bool blocks(const QWidget* widget) const;

    // Tests say here what each modal window answers as it opens (KeePassXC's
    // MessageBox::setNextAnswer is the pattern): `answer` is called with
    // the window once it is shown, as the call that showed it returns.
    void setmodalanswer(std::function<void(QWidget&)> answer);
    void answermodal(QWidget& window);

    // Ends the program at once from inside any handler, with `status`: the
    // event loop is left, and from then on no window takes input or opens.
    void end(int status);
    bool ending() const { return ending_; }
    // Replaces what end() does (tests use it to see that the program would
    // end); returns the previous behaviour.
    std::function<void(int)> setprogramend(std::function<void(int)> end);

protected:
    // The one way every key takes, and where the mouse is stopped.
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    enum class Life { open, closed };
    struct Window {
        QWidget* widget;
        KeyTarget* keys;
        Life life = Life::open;
        bool retired = false;
        bool going = false; // deleted once the event loop is back
        int closed = 0;     // the how-many-th close of the session
    };
    const Window* windowof(const QObject* receiver) const;
    Window* find(const QWidget* window);
    // Input has reached a window that is open: the retired closed ones go.
    void movedon();
    // Whether `receiver` is one of the program's windows itself, not a
    // control in it; whether it is in a window under the modal one; in a
    // window that has been closed.
    bool iswindow(const QObject* receiver) const;
    bool undermodal(const QObject* receiver) const;
    bool inclosed(const QObject* receiver) const;
    const Window* keyboardwindow() const;
    void coverunder();
    bool routekey(QObject* receiver, QKeyEvent& key);
    // The window that should have the keyboard goes on top and takes it.
    void raisekeyboardwindow();

    std::unique_ptr<platform::WindowSystem> windowsystem_;
    std::vector<Window> windows_;
    std::vector<QWidget*> modals_; // the newest last
    QWidget* main_ = nullptr;
    bool ending_ = false;
    bool unloading_ = false;
    bool sendingon_ = false; // a key for another window is on its way on
    int closes_ = 0;
    std::function<void(int)> end_;
    std::function<void(QWidget&)> answer_;
};

} // namespace ui
