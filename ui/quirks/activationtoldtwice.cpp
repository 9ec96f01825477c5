/*
 * Picks out state changes of top-level widgets in which the active flag changed, on or off alike;
 * the type is tested first, as the last cast relies on it.
 */
#include "ui/quirks/activationtoldtwice.h"

#include <QAccessible>
#include <QWidget>

namespace ui::quirks::activationtoldtwice {

bool secondword(const QAccessibleEvent& event) {
    const QObject* object = event.object();
    return event.type() == QAccessible::StateChanged && object && object->isWidgetType() &&
           static_cast<const QWidget*>(object)->isWindow() &&
           static_cast<const QAccessibleStateChangeEvent&>(event).changedStates().active;
}

} // namespace ui::quirks::activationtoldtwice
