#include "ui/button.h"

#include "ui/form.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyleOptionButton>
#include <QTimer>

namespace ui {

namespace {

// How long an access key or an assistive technology's press shows the
// button down; the click itself has already happened.
constexpr int flashms = 100;

// What a screen reader sees of a button: Qt's own interface would press it
// with an animated click, late, and even under a modal window.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(Button* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            button()->press(Qt::OtherFocusReason);
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || !button()->accesskey())
            return {};
        return {QKeySequence(Qt::ALT | Qt::Key(button()->accesskey()))
                    .toString(QKeySequence::NativeText)};
    }

private:
    Button* button() const { return static_cast<Button*>(widget()); }
};

QAccessibleInterface* accessiblebutton(const QString& classname, QObject* object) {
    if (classname == QLatin1String(Button::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<Button*>(object));
    return nullptr;
}

} // namespace

Button::Button(QWidget* parent)
    : QPushButton(parent) {
    static const bool installed = (QAccessible::installFactory(accessiblebutton), true);
    Q_UNUSED(installed);
    setAutoDefault(false);
}

void Button::setCaption(const QString& caption, const QString& shown) {
    setText(shown);
    // The window matches the access key itself (see the class comment), so
    // Qt's own shortcut for the "&" is released again.
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    accesskey_ = mnemonic.isEmpty() ? 0 : (mnemonic[0].toCombined() & ~Qt::KeyboardModifierMask);
    setShortcut(QKeySequence());
}

void Button::press(Qt::FocusReason reason) {
    if (blocked(this) || !isEnabled())
        return;
    if (reason == Qt::ShortcutFocusReason)
        setFocus(reason);
    flash_ = true;
    update();
    QTimer::singleShot(flashms, this, [this] {
        flash_ = false;
        update();
    });
    click();
}

void Button::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Held down, Enter would click again and again, and one press
        // could play a whole guess.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void Button::initStyleOption(QStyleOptionButton* option) const {
    QPushButton::initStyleOption(option);
    if (flash_) {
        option->state |= QStyle::State_Sunken;
        option->state &= ~QStyle::State_Raised;
    }
}

} // namespace ui
