/*
 * Sends a close round Qt's event queue once, and lets it through on its return.
 */
#include "ui/quirks/closeaheadofkeys.h"

#include <qpa/qwindowsysteminterface.h>

namespace ui::quirks {

bool CloseAheadOfKeys::requeue(QWindow& window) {
    std::erase_if(requeued_, [](const QPointer<QWindow>& w) { return w.isNull(); });
    // Erasing on the match spends the entry, so a later close can be queued afresh.
    if (std::erase(requeued_, &window))
        return false;
    if (!QWindowSystemInterface::windowSystemEventsQueued())
        return false;
    requeued_.emplace_back(&window);
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(&window);
    return true;
}

} // namespace ui::quirks
