#pragma once

#include <QGroupBox>

namespace ui {

// A frame with its caption on the top edge, at the left, as the layout
// tables have it: the controls inside begin just below that edge, where a
// style that sets the caption inside the frame (KDE's Breeze centres it
// there) would have them cover it. The frame's own line is the style's.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
