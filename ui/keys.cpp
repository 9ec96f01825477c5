#include "ui/keys.h"

#include <QKeyEvent>

namespace ui {

QString typedtext(const QKeyEvent& event) {
    const auto mods = event.modifiers();
    const int key = event.key();
    if (mods & Qt::AltModifier)
        return {};
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        break;
    }
    if (mods & Qt::ControlModifier) {
        // Not every platform puts the control character in the text, so it
        // is derived from the key; Ctrl with anything else types nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(key - Qt::Key_A + 1));
        return {};
    }
    return event.text();
}

} // namespace ui
