#include "ui/session.h"

#include "ui/accessibility.h"
#include "ui/platform/windowsystem.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

namespace ui {

Session::Session(std::unique_ptr<platform::WindowSystem> windows)
    : windowsystem_(std::move(windows)) {
    // Leaving the event loop means no further event is handled; the flag
    // stops what a handler would still do on its way out (the rest of a
    // key's characters, another dialog). The windows leave the screen at
    // once and are torn down in order as main returns.
    end_ = [this](int status) {
        if (ending_)
            return;
        ending_ = true;
        if (!windowsystem_->windowsstayuntilexit())
            for (const Window& w : windows_)
                w.widget->hide();
        QCoreApplication::exit(status);
    };
    qApp->installEventFilter(this);
    // A window manager that started, went away or gave way to another has
    // moved the windows, and the keyboard focus went with them.
    windowsystem_->watchwindowmanager(*this, [this] { raisekeyboardwindow(); });
}

Session::~Session() {
    qApp->removeEventFilter(this);
}

void Session::add(QWidget* window, KeyTarget* keys) {
    windows_.push_back({window, keys});
    if (!main_ && !window->parentWidget())
        main_ = window;
}

void Session::remove(QWidget* window) {
    std::erase_if(windows_, [window](const Window& w) { return w.widget == window; });
    std::erase(modals_, window);
    if (main_ == window)
        main_ = nullptr;
}

void Session::openmodal(QWidget* window) {
    modals_.push_back(window);
    if (Window* w = find(window))
        w->life = Life::open;
    coverunder();
}

// Every window but the one that has the keyboard is under a modal one.
void Session::coverunder() {
    const Window* top = keyboardwindow();
    for (const Window& w : windows_)
        cover(*w.widget, top && w.widget != top->widget);
}

void Session::close(QWidget* window) {
    Window* w = find(window);
    if (!w || w->life != Life::open)
        return;
    w->life = Life::closed;
    w->closed = ++closes_;
    std::erase(modals_, window);
    coverunder();
    // The keyboard goes back to the owner before this window leaves the
    // screen, so keys typed meanwhile reach the owner rather than no window
    // at all. Taken, not asked for: Qt (6.4 and 6.8) asks an X11 window
    // manager to move the focus, and until it has, the focus reverts from
    // the closed window to the manager's frame or the root, where a fast
    // player's next key is lost. The program may move the focus between
    // its own windows while it has it.
    if (QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        owner->raise();
        windowsystem_->takekeyboard(*owner);
    }
}

void Session::unload(QWidget& window) {
    // Qt 6 closes a window of its own through the window system's interface,
    // as a close from the window system: nothing in the event tells them
    // apart.
    const QScopedValueRollback own(unloading_, true);
    window.close();
}

void Session::retire(QWidget* window) {
    if (Window* w = find(window))
        w->retired = true;
}

// Keys the window system sent a window before it closed may still be on
// their way: read after the close, or held by a screen reader's bridge
// until the reader answers, which then hands each to the window it was
// typed at. They go on to the window that has the keyboard (routekey)
// for as long as the closed window exists. Input comes in the order the
// window system sent it, through the bridge as well; so once input has
// reached another window, none can still come for a window closed before
// it, and a retired one goes. But an assistive technology asks about a
// window it heard of for a while after it has closed, and the newest one
// closed stays while one listens, until another has closed since.
void Session::movedon() {
    const Window* newest = nullptr;
    if (QAccessible::isActive())
        for (const Window& w : windows_)
            if (w.life == Life::closed && w.retired && (!newest || w.closed > newest->closed))
                newest = &w;
    for (Window& w : windows_)
        if (w.life == Life::closed && w.retired && !w.going && &w != newest) {
            w.going = true;
            w.widget->deleteLater();
        }
}

Session::Window* Session::find(const QWidget* window) {
    for (Window& w : windows_)
        if (w.widget == window)
            return &w;
    return nullptr;
}

QWidget* Session::modal() const {
    return modals_.empty() ? nullptr : modals_.back();
}

bool Session::blocks(const QWidget* widget) const {
    return ending_ || (modal() && widget->window() != modal()) || inclosed(widget);
}

void Session::setmodalanswer(std::function<void(QWidget&)> answer) {
    answer_ = std::move(answer);
}

void Session::answermodal(QWidget& window) {
    if (answer_)
        answer_(window);
}

void Session::end(int status) {
    end_(status);
}

std::function<void(int)> Session::setprogramend(std::function<void(int)> end) {
    return std::exchange(end_, std::move(end));
}

// The window an event is for: input arrives first at a window's QWindow,
// then at the widget that has the focus.
const Session::Window* Session::windowof(const QObject* receiver) const {
    const QWidget* top = nullptr;
    if (receiver->isWidgetType())
        top = static_cast<const QWidget*>(receiver)->window();
    for (const Window& w : windows_)
        if (w.widget == top || (!top && w.widget->windowHandle() == receiver))
            return &w;
    return nullptr;
}

bool Session::iswindow(const QObject* receiver) const {
    const Window* w = windowof(receiver);
    return w && w->widget == receiver;
}

bool Session::undermodal(const QObject* receiver) const {
    const Window* w = modals_.empty() ? nullptr : windowof(receiver);
    return w && w->widget != modals_.back();
}

bool Session::inclosed(const QObject* receiver) const {
    const Window* w = windowof(receiver);
    return w && w->life != Life::open;
}

// Where the keyboard belongs: the newest modal window, or the main one.
const Session::Window* Session::keyboardwindow() const {
    return windowof(modals_.empty() ? main_ : modals_.back());
}

bool Session::eventFilter(QObject* receiver, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return routekey(receiver, *static_cast<QKeyEvent*>(event));
    // Mouse input for the windows under a modal one and for closed ones,
    // and the close boxes of both, are ignored, as is everything once the
    // program ends.
    case QEvent::MouseButtonPress:
        if (windowof(receiver) && !inclosed(receiver))
            movedon();
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return ending_ || undermodal(receiver) || inclosed(receiver);
    // But a window manager closes the window it holds active, which may
    // still be a dialog closed a moment ago (Alt+F4 typed right after Esc):
    // the player meant the window on top now. Its close is taken in its
    // place after the keys typed before it, where the window system's
    // client would hand it on ahead of them.
    case QEvent::Close:
        if (!ending_ && !unloading_ && receiver->isWindowType() && windowof(receiver) &&
            windowsystem_->requeueclose(*static_cast<QWindow*>(receiver)))
            return true;
        if (!ending_ && receiver->isWindowType() && inclosed(receiver))
            if (const Window* to = keyboardwindow())
                QMetaObject::invokeMethod(
                    to->widget, [this, top = to->widget] { unload(*top); }, Qt::QueuedConnection);
        return ending_ || undermodal(receiver) || inclosed(receiver);
    // A window under a modal one was made active anyway (a click on it, a
    // window manager that keeps no dialog above its owner): the modal
    // window goes back on top, with the keyboard, once Qt is done making
    // the other one active; each time, since a window manager may act on
    // the click once more as the button comes up (twm). Taken, not asked
    // for: the X server ignores Qt's request, made with the time of the
    // last event Qt read, after a window manager has moved the focus since
    // with the server's own time (twm, as the pointer rests on the owner).
    case QEvent::WindowActivate:
        if (iswindow(receiver) && undermodal(receiver))
            QMetaObject::invokeMethod(
                modals_.back(),
                [this, modal = modals_.back()] {
                    if (modal == this->modal() && QApplication::activeWindow() != modal)
                        raisekeyboardwindow();
                },
                Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

// Every key comes this way, from the window system to the handler.
//
// Modality is ours rather than Qt's. Qt drops the keys that reach a window
// under a modal one, and on X11 that is where the keys typed right after a
// dialog opens arrive, until the window manager gets round to focusing it
// (tens of milliseconds under mutter): an Enter typed at once would be
// lost. Here they go on to the modal window, in the order typed; and so
// do keys for a window already closed, which the window system may still
// have been sending it.
//
// A key then reaches the window's own KeyTarget (access keys, key preview)
// at its first receiver, before the control with the focus sees it.
bool Session::routekey(QObject* receiver, QKeyEvent& key) {
    if (ending_)
        return true;
    const Window* from = windowof(receiver);
    const Window* to = keyboardwindow();
    if (!from)
        return false;
    // Counted where a screen reader's bridge has let the key go: it holds
    // keys at the window, before they reach a control.
    if (receiver->isWidgetType() && !sendingon_ && !inclosed(from->widget))
        movedon();
    if (to && from != to &&
        (!modals_.empty() || inclosed(from->widget) || !from->widget->isVisible())) {
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       key.isAutoRepeat(), key.count());
        QWidget* focus = to->widget->focusWidget();
        const QScopedValueRollback sending(sendingon_, true);
        QCoreApplication::sendEvent(focus ? focus : to->widget, &copy);
        return true;
    }
    // A key the focused control ignores is sent on to each of its parents,
    // and comes by here at every step: only the first receiver, the
    // window's focus widget (or the window when nothing has the focus),
    // counts as the key being typed.
    QWidget* first = from->widget->focusWidget() ? from->widget->focusWidget() : from->widget;
    if (key.type() != QEvent::KeyPress || receiver != first)
        return false;
    return from->keys->takekey(key);
}

void Session::raisekeyboardwindow() {
    const Window* w = keyboardwindow();
    if (ending_ || !w || !w->widget->isVisible())
        return;
    w->widget->raise();
    windowsystem_->takekeyboard(*w->widget);
}

} // namespace ui
