#include "ui/quirks/noannouncements.h"

#include <QLabel>

namespace ui::quirks::noannouncements {

void prepare(QWidget& notification) {
    auto* line = new QLabel(&notification);
    line->setGeometry(0, 0, 0, 0);
}

void appear(QWidget& notification, const QString& text) {
    // Appearing is what is spoken, so it disappears first.
    notification.hide();
    notification.findChild<QLabel*>()->setText(text);
    notification.show();
}

} // namespace ui::quirks::noannouncements
