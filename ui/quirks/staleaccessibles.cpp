#include "ui/quirks/staleaccessibles.h"

#include <QString>

#include <cstring>

namespace ui::quirks::staleaccessibles {

namespace {

// Qt calls a message handler with no context of the program's own: the
// handler before this one can only be kept here.
QtMessageHandler next = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, "qt.accessibility.atspi") == 0 &&
        message.startsWith(QLatin1String("Could not find accessible on path")))
        return;
    if (next)
        next(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace

void quiet() {
    next = qInstallMessageHandler(handle);
}

} // namespace ui::quirks::staleaccessibles
