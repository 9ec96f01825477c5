#include "ui/form.h"

#include "ui/accessibility.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/keys.h"
#include "ui/placement.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

Qt::WindowFlags flagsfor(WindowStyle style) {
    const Qt::WindowFlags common =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == WindowStyle::main)
        return Qt::Window | common | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    return Qt::Tool | common;
}

} // namespace

Form::Form(Session& session, const WindowLayout& window, std::span<const Control> controls)
    : Form(session, nullptr, window, controls) {}

Form::Form(Form& owner, const WindowLayout& window, std::span<const Control> controls)
    : Form(owner.session(), &owner, window, controls) {}

Form::Form(Session& session, Form* owner, const WindowLayout& window,
           std::span<const Control> controls)
    : QWidget(owner, flagsfor(window.style))
    , session_(session)
    , owner_(owner)
    , scale_(Scale::of(owner ? owner->screen() : nullptr)) {
    framewindow(*this);
    session_.add(this, this);
    setObjectName(QLatin1String(window.name));
    setWindowTitle(QString::fromUtf8(window.title));
    setFont(ui::font(Face::gothic, windowpoints));
    setGeometry(placed(scale_.rect(window.x, window.y, window.w, window.h), owner));
    setFixedSize(size());

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const Control& c : controls) {
        QWidget* parent = c.parent.isEmpty() ? this : control(c.parent);
        // A layout table is program text: a parent misspelled, or listed
        // after its children, is a fault to stop at in every build.
        if (!parent)
            qFatal("ui::Form: %s: no parent %s before it in the table of %s", qPrintable(c.name),
                   qPrintable(c.parent), qPrintable(objectName()));
        QWidget* w = build(c, parent, scale_);
        if (c.style & Style::cancel)
            cancel_ = qobject_cast<QAbstractButton*>(w);
        if (auto* b = qobject_cast<Button*>(w))
            b->setblocked([this](const QWidget* widget) { return session_.blocks(widget); });
        if (c.tab >= 0 && w->focusPolicy() != Qt::NoFocus)
            focusable.emplace_back(c.tab, w);
    }
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Qt's focus chain is a ring, so chaining the controls in order also
    // takes Tab from the last back round to the first.
    for (std::size_t i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.empty())
        focusable.front().second->setFocus();
    if (owner)
        readingorder(*this);
}

Form::~Form() {
    session_.remove(this);
}

// Modal to the player, not to the code: the session keeps every input from
// the other windows while this one is open, so nothing here waits for it
// to close, in an event loop of its own that would run the rest of the
// program inside whichever handler opened it.
void Form::showModal() {
    if (session_.ending())
        return;
    session_.openmodal(this);
    show();
    raise();
    session_.windowsystem().askforkeyboard(*this);
    QAccessibleEvent opened(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
    session_.answermodal(*this);
}

void Form::setKeyPreview(std::function<void(char16_t)> handler) {
    keypreview_ = std::move(handler);
}

bool Form::takekey(const QKeyEvent& key) {
    const KeyMove move = interpretkey(key, session_.windowsystem());
    if (move.access)
        return pressaccess(move.access);
    if (keypreview_)
        for (QChar unit : move.typed) {
            // A handler may have opened a dialog over this window, or ended
            // the program, with characters of the same key still to come.
            if (session_.blocks(this))
                break;
            keypreview_(unit.unicode());
        }
    return false;
}

bool Form::pressaccess(int letter) {
    for (Button* b : findChildren<Button*>())
        if (b->window() == this && b->accesskey() == letter) {
            Announcer::press(*b, Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (cancel_ && keyact(*event) == KeyAct::cancel) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window exists by now, and is mapped only after this.
    if (owner_)
        session_.windowsystem().modaldialog(*this);
    // Elsewhere (Wayland) one space is as near to no title as Qt lets a
    // window come.
    if (windowTitle().isEmpty() && !session_.windowsystem().notitle(*this))
        windowHandle()->setTitle(QStringLiteral(" "));
    // Without a window manager, or with one that gives new windows no
    // focus, the program's main window would not get the keyboard.
    if (!owner_)
        session_.windowsystem().askforkeyboard(*this);
}

void Form::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (owner_)
        withdraw(*this);
    session_.close(this);
    emit unloaded();
    // Unloading the main window, the last one open, ends the program.
    if (!owner_) {
        session_.end(0);
        if (session_.windowsystem().windowsstayuntilexit())
            event->ignore();
        return;
    }
    // A close that Qt (6) sees accepted destroys the native window at once.
    // Where that would drop input on its way to it, or pull the window from
    // under a thread of Qt's own, the window system takes the window off the
    // screen, and the native one goes with the widget a moment later
    // (Session::retire).
    if (session_.windowsystem().keepclosed(*this))
        event->ignore();
}

Form* modalwindow(const Session& session) {
    return qobject_cast<Form*>(session.modal());
}

void answermodals(Session& session, std::function<void(Form&)> answer) {
    if (!answer) {
        session.setmodalanswer(nullptr);
        return;
    }
    session.setmodalanswer(
        [answer = std::move(answer)](QWidget& window) { answer(static_cast<Form&>(window)); });
}

} // namespace ui
