#pragma once

#include <QPushButton>

#include <functional>

namespace ui {

// A push button that Enter clicks while it has the focus, as Space does,
// without being anyone's default button. Its access key ("&Give up": Alt+G)
// is matched by its window in the order keys are typed, not through Qt's
// shortcut map, whose animated click would act a tenth of a second later,
// after keys typed since.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent);

    // Sets the caption; an "&" marks the access key.
    void setCaption(const QString& caption, const QString& shown);
    // The key that presses this button with Alt, or 0.
    int accesskey() const { return accesskey_; }
    // Presses the button as its access key or an assistive technology
    // would: at once, and not while `blocked` says it may not act (another
    // window modal over it, the program ending). The button shows pressed
    // for a moment, as feedback.
    void press(Qt::FocusReason reason);
    void setblocked(std::function<bool(const QWidget*)> blocked) { blocked_ = std::move(blocked); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initStyleOption(QStyleOptionButton* option) const override;

private:
    std::function<bool(const QWidget*)> blocked_;
    int accesskey_ = 0;
    bool flash_ = false;
};

} // namespace ui
