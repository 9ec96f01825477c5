// Qt 6.8's Wayland client warns ("Got leave event for surface 0x0") each
// time GNOME's mutter says the keyboard left a surface the client has
// destroyed, which is how the focus leaves a closed dialog: a line on the
// player's terminal for every dialog closed. Rules of the player's own
// (QT_LOGGING_RULES) still come after.
//
// Seen: Qt 6.8.2 under mutter 48; not 6.4.2, nor 6.11.2 beside mutter 50.
// Set on Qt 6.8 to 6.10, on Wayland. Test: e2e_wayland_mutter_wayland
// (starts_natively_and_quietly). Reproducer: docs/faults/leave-warning.md.
#pragma once

#include <QLoggingCategory>

namespace ui::quirks::leavewarning {

inline void quiet() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && QT_VERSION < QT_VERSION_CHECK(6, 11, 0)
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.textinput.warning=false"));
#endif
}

} // namespace ui::quirks::leavewarning
