// Qt 6.11 leaves a window that has not been shown yet nameless to
// assistive technology, where Qt before named it by its title: a screen
// reader that asks as the window opens hears a dialog with no name.
//
// Seen: Qt 6.11.2; not 6.4.2 nor 6.8.2. Built from Qt 6.11 on. Test:
// dialog_tests (DialogTest::speakToAScreenReader). Reproducer:
// reproducers_tests (ReproducersTest::aWindowNotShownIsNamedByItsTitle).
#pragma once

#include <QString>
#include <QWidget>

namespace ui::quirks::namelesswindow {

constexpr bool built = QT_VERSION >= QT_VERSION_CHECK(6, 11, 0);

// The name of `window` to assistive technology, given the one Qt gives it.
inline QString name(const QWidget& window, const QString& qts) {
    return built && qts.isEmpty() ? window.windowTitle() : qts;
}

} // namespace ui::quirks::namelesswindow
