#include "ui/form.h"

#include "ui/accessibility.h"
#include "ui/button.h"
#include "ui/fonts.h"
#include "ui/keys.h"
#include "ui/x11.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The window's default font, for controls the layout gives no size.
constexpr qreal defaultpoints = 9;

Qt::WindowFlags flagsfor(WindowStyle style) {
    const Qt::WindowFlags common =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == WindowStyle::main)
        return Qt::Window | common | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
    return Qt::Tool | common;
}

// Access keys are marked with "&"; full-width letters and digits read as
// their plain forms ("７" is "7"), as a screen reader should speak them.
QString spoken(const QString& caption) {
    QString s = caption;
    s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return s.normalized(QString::NormalizationForm_KC);
}

// Full-width forms the face cannot draw fall back to their plain forms
// ("７" to "7"), so a machine with no Japanese face still shows a digit
// rather than an empty box.
QString drawable(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QString out;
    for (QChar c : text)
        out +=
            metrics.inFont(c) ? QString(c) : QString(c).normalized(QString::NormalizationForm_KC);
    return out;
}

bool endingflag = false;

// Every window, the main one, and the modal ones open, the newest last.
std::vector<Form*>& forms() {
    static std::vector<Form*> all;
    return all;
}
Form* mainform = nullptr;
std::vector<Form*>& modals() {
    static std::vector<Form*> open;
    return open;
}

// Where the keyboard belongs: the newest modal window, or the main one.
Form* keyboardwindow() {
    return modals().empty() ? mainform : modals().back();
}

// The window an event is for: input arrives first at a window's QWindow,
// then at the widget that has the focus.
Form* formof(QObject* receiver) {
    if (auto* w = qobject_cast<QWidget*>(receiver))
        return qobject_cast<Form*>(w->window());
    for (Form* f : forms())
        if (f->windowHandle() == receiver)
            return f;
    return nullptr;
}

// Modality is ours rather than Qt's. Qt drops the keys that reach a window
// under a modal one, and on X11 that is where the keys typed right after a
// dialog opens arrive, until the window manager gets round to focusing it
// (tens of milliseconds under mutter): an Enter typed at once would be
// lost. Here they go on to the modal window, in the order typed; mouse
// input for the windows under it, and their close boxes, are ignored.
class InputGate : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return routekey(receiver, *static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return ending() || (!modals().empty() && under(receiver));
        case QEvent::WindowDeactivate:
            if (qobject_cast<Form*>(receiver))
                QTimer::singleShot(0, receiver, recheckactive);
            return false;
        default:
            return false;
        }
    }

private:
    // A dialog counts as active along with its owner, and hiding it leaves
    // Qt with no active window. Where the window manager had kept the X
    // focus on the owner all along (mutter may refuse a new window the
    // focus), no focus change follows to make it active again: the X
    // server has the last word on which window is.
    static void recheckactive() {
        if (QApplication::activeWindow())
            return;
        for (Form* f : forms())
            if (f->isVisible() && x11::hasfocus(*f)) {
                QApplication::setActiveWindow(f);
                return;
            }
    }
    static bool under(QObject* receiver) {
        Form* f = formof(receiver);
        return f && f != modals().back();
    }
    static bool routekey(QObject* receiver, const QKeyEvent& key) {
        if (ending())
            return true;
        // Keys for a window under a modal one, or for one already closed.
        Form* from = formof(receiver);
        Form* to = keyboardwindow();
        if (!from || !to || from == to || (modals().empty() && from->isVisible()))
            return false;
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                       key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(to->focusWidget() ? to->focusWidget() : to, &copy);
        return true;
    }
};

std::function<void(int)>& programend() {
    // Leaving every event loop, nested modal ones included, means no
    // further event is handled; the flag stops what a handler would still
    // do on its way out (the rest of a key's characters, another dialog).
    // The windows are then torn down in order as main returns.
    static std::function<void(int)> end = [](int status) {
        endingflag = true;
        QCoreApplication::exit(status);
    };
    return end;
}

// What a screen reader sees of a window: Qt reads a plain top-level widget
// as a "filler"; ours are the program's frame and its modal dialogs.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form)
        : QAccessibleWidget(form, form->owner() ? QAccessible::Dialog : QAccessible::Window) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = static_cast<const Form*>(widget())->owner() != nullptr;
        return s;
    }
};

QAccessibleInterface* accessibleform(const QString& classname, QObject* object) {
    if (classname == QLatin1String(Form::staticMetaObject.className()))
        return new FormAccessible(static_cast<Form*>(object));
    return nullptr;
}

// A dialog's controls in the order the eye reads them: line by line from
// the top, left to right within a line, whatever the order of its table
// (the lost dialog lists its answer digits right to left). Controls whose
// middles are level share a line. Qt reads children in stacking order.
void readingorder(QWidget& window) {
    QList<QWidget*> children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        const int ay = a->geometry().center().y(), by = b->geometry().center().y();
        return ay != by ? ay < by : a->x() < b->x();
    });
    for (QWidget* w : children)
        w->raise();
}

// A window's place on the screen: its layout's, from the primary screen's
// top-left corner (not the virtual desktop's, which may lie on another
// monitor), moved just enough that the whole window, frame included, is
// within the screen's available area, title bar and buttons reachable. On a
// screen big enough it stays exactly where the layout puts it. The frame is
// the owner's where it has one by now, else a usual one.
QRect placed(QRect client, const Form* owner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return client;
    client.translate(screen->geometry().topLeft());
    QMargins frame(4, 30, 4, 4);
    if (owner && owner->isVisible() && owner->frameGeometry() != owner->geometry()) {
        const QRect f = owner->frameGeometry(), g = owner->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
    }
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    // Left and top win where the window is bigger than the room.
    client.moveRight(std::min(client.right(), room.right()));
    client.moveBottom(std::min(client.bottom(), room.bottom()));
    client.moveLeft(std::max(client.left(), room.left()));
    client.moveTop(std::max(client.top(), room.top()));
    return client;
}

// Asks for the keyboard for `window`. On X11 a window manager may give a
// new window no focus, or none may run; a Wayland compositor hands the
// focus out itself (a new window, the owner of a closed one), and Qt's
// request there would only ask the compositor for a token it never uses.
void activate(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        window.activateWindow();
}

} // namespace

QString indexed(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

Form::Form(const WindowLayout& window, std::span<const Control> controls, Form* owner)
    : QWidget(owner, flagsfor(window.style))
    , owner_(owner)
    , scale_(Scale::of(owner ? owner->screen() : nullptr)) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleform);
        qApp->installEventFilter(new InputGate(qApp));
        return true;
    }();
    Q_UNUSED(installed);
    forms().push_back(this);
    if (!owner)
        mainform = this;
    setObjectName(QLatin1String(window.name));
    setWindowTitle(QString::fromUtf8(window.title));
    setFont(ui::font(Face::gothic, defaultpoints));
    setGeometry(placed(scale_.rect(window.x, window.y, window.w, window.h), owner));
    setFixedSize(size());

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const Control& c : controls) {
        QWidget* w = build(c);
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

    // Access keys and key preview both see a key at the control it is typed
    // to, before that control does.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QWidget* Form::build(const Control& c) {
    QWidget* parent = c.parent.isEmpty() ? this : control(c.parent);
    // A layout table is program text: a parent misspelled, or listed after
    // its children, is a fault to stop at in every build.
    if (!parent)
        qFatal("ui::Form: %s: no parent %s before it in the table of %s", qPrintable(c.name),
               qPrintable(c.parent), qPrintable(objectName()));
    const QString& caption = c.caption;
    QWidget* w = nullptr;
    switch (c.kind) {
    case Kind::label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(c.style & centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        if (c.style & border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // An opaque label also spares its parents a repaint when its text
        // changes, which is most of what a key press costs.
        label->setAutoFillBackground(!(c.style & transparent));
        w = label;
        break;
    }
    case Kind::button: {
        auto* button = new Button(parent);
        button->setAccessibleName(spoken(caption));
        if (c.style & cancel)
            cancel_ = button;
        w = button;
        break;
    }
    case Kind::frame:
        w = new QGroupBox(caption, parent);
        break;
    case Kind::picturebox: {
        auto* box = new QFrame(parent);
        box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        box->setFocusPolicy(Qt::StrongFocus);
        w = box;
        break;
    }
    case Kind::picture: {
        auto* picture = new QLabel(parent);
        const int side = scale_.px(std::min(c.w, c.h));
        picture->setPixmap(QIcon(caption).pixmap(side, side));
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = picture;
        break;
    }
    case Kind::textfield: {
        auto* field = new QLineEdit(caption, parent);
        // The program writes this field; typing into it would only garble
        // what it shows.
        field->setReadOnly(true);
        w = field;
        break;
    }
    }
    if (c.style & outofsight)
        conceal(w);
    if (c.style & emoticon)
        depict(w);
    w->setObjectName(c.name);
    w->setGeometry(scale_.rect(c.x, c.y, c.w, c.h));
    if (c.points > 0)
        w->setFont(
            ui::font(c.style & mincho ? Face::mincho : Face::gothic, c.points, c.style & italic));
    if (c.style & windowback) {
        w->setBackgroundRole(QPalette::Base);
        w->setAutoFillBackground(true);
    }
    if (c.tab < 0 || c.kind == Kind::label || c.kind == Kind::frame)
        w->setFocusPolicy(Qt::NoFocus);
    if (c.kind == Kind::label)
        fittext(static_cast<QLabel*>(w), caption);
    if (c.kind == Kind::button)
        static_cast<Button*>(w)->setCaption(caption, drawable(caption, w->font()));
    return w;
}

Form::~Form() {
    std::erase(forms(), this);
    std::erase(modals(), this);
    if (mainform == this)
        mainform = nullptr;
}

void Form::showModal() {
    if (ending())
        return;
    modals().push_back(this);
    QEventLoop loop;
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    show();
    raise();
    activate(*this);
    QAccessibleEvent opened(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&opened);
    loop.exec(QEventLoop::DialogExec);
}

void Form::retire() {
    // Keys the window system sent here before the window closed may still
    // be on their way; while it exists they go on to the window that has
    // the keyboard now (the input gate), so it stays a moment, hidden.
    constexpr int lingerms = 1000;
    hide();
    QTimer::singleShot(lingerms, this, &QObject::deleteLater);
}

void Form::setKeyPreview(std::function<void(char16_t)> handler) {
    keypreview_ = std::move(handler);
}

bool Form::accesskey(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || !event.key())
        return false;
    for (Button* b : findChildren<Button*>())
        if (b->accesskey() == event.key()) {
            b->press(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key event the focused control ignores is sent on to each of its
        // parents, and the filter sees every step: only the first receiver,
        // this window's focus widget (or the window when nothing has the
        // focus), counts as the key being typed.
        QWidget* first = focusWidget() ? focusWidget() : this;
        if (watched != first)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (accesskey(key))
            return true;
        if (keypreview_)
            for (QChar unit : typedtext(key)) {
                // A handler may have ended the program, with characters of
                // the same key still to come.
                if (ending())
                    break;
                keypreview_(unit.unicode());
            }
    }
    return QWidget::eventFilter(watched, event);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (cancel_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window exists by now, and is mapped only after this.
    if (owner_)
        x11::skiptaskbar(*this);
    // Elsewhere (Wayland) one space is as near to no title as Qt lets a
    // window come.
    if (windowTitle().isEmpty() && !x11::notitle(*this))
        windowHandle()->setTitle(QStringLiteral(" "));
    // Without a window manager, or with one that gives new windows no
    // focus, the program's main window would not get the keyboard.
    if (!owner_)
        activate(*this);
}

void Form::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    std::erase(modals(), this);
    // The keyboard goes back to the owner before this window goes away, so
    // keys typed meanwhile reach the owner rather than no window at all,
    // whatever the window manager does with the focus of a closed window.
    if (owner_) {
        owner_->raise();
        activate(*owner_);
    }
    emit unloaded();
    // Unloading the main window, the last one open, ends the program.
    if (!owner_)
        endprogram(0);
}

void fittext(QLabel* label, const QString& text) {
    // A refresh sets every label; most keep their text, and measuring and
    // refonting them all would cost more than the rest of a key press.
    if (label->text() == text)
        return;
    QFont f = label->font();
    f.setStretch(QFont::AnyStretch);
    const qreal room = label->contentsRect().width() - 2 * label->margin();
    // Measuring loads the face at that size; an empty label needs neither,
    // which keeps the blank board's start-up from loading faces it does
    // not draw yet.
    const qreal natural = text.isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text);
    if (natural > room && room > 0) {
        // Glyph advances do not scale exactly with the stretch, so step
        // down from the estimate until the text really fits.
        int stretch = std::min(99, static_cast<int>(100 * room / natural));
        for (; stretch > 50; --stretch) {
            f.setStretch(stretch);
            if (QFontMetricsF(f).horizontalAdvance(text) <= room)
                break;
        }
        f.setStretch(stretch);
    }
    if (f.stretch() != label->font().stretch())
        label->setFont(f);
    label->setText(text);
}

void endprogram(int status) {
    programend()(status);
}

bool ending() {
    return endingflag;
}

Form* modalwindow() {
    return modals().empty() ? nullptr : modals().back();
}

bool blocked(const QWidget* widget) {
    if (ending())
        return true;
    const Form* modal = modalwindow();
    return modal && widget->window() != modal;
}

std::function<void(int)> setprogramend(std::function<void(int)> end) {
    return std::exchange(programend(), std::move(end));
}

} // namespace ui
