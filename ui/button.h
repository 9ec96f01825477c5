#pragma once

#include <QPushButton>

namespace ui {

// A push button that Enter clicks while it has the focus, as Space does,
// without being anyone's default button.
class Button : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ui
