// Qt 6.4's Wayland client asks the compositor to activate the window with
// the focus each time the focus moves inside the program (an access key, a
// window made active). The compositor hands the focus out itself, so the
// requests give nothing; and one made for a window on its way out, where a
// dialog opens and closes within a burst of keys, crashes Qt 6.4. The
// client connects the application's focus change to that request, with the
// application as the receiver, its only connection there. Qt 6.8's makes
// none.
//
// Seen: Qt 6.4, sway, in bursts with no pause. Built before Qt 6.8, run on
// Wayland. Tests: e2e_wayland_* ("the focus is left to the compositor"),
// and the bursts (docs/bursts.md).
#pragma once

#include <QGuiApplication>

namespace ui::quirks::focusrequests {

inline void stop() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QObject::disconnect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, nullptr);
#endif
}

} // namespace ui::quirks::focusrequests
