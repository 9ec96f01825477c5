#include "ui/button.h"

#include "ui/keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStyleOptionButton>
#include <QTimer>

namespace ui {

namespace {

// How long an access key or an assistive technology's press shows the
// button down; the click itself has already happened.
constexpr int flashms = 100;

} // namespace

Button::Button(QWidget* parent)
    : QPushButton(parent) {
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
    if ((blocked_ && blocked_(this)) || !isEnabled())
        return;
    flash_ = true;
    update();
    QTimer::singleShot(flashms, this, [this] {
        flash_ = false;
        update();
    });
    // Focused after the click: a dialog the click opened covers this
    // window by then, and assistive technology is not told of a focus the
    // player meets only once the dialog has closed.
    click();
    if (reason == Qt::ShortcutFocusReason)
        setFocus(reason);
}

void Button::keyPressEvent(QKeyEvent* event) {
    if (keyact(*event) == KeyAct::press) {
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
