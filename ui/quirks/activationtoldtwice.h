// Qt tells its accessibility bridge of a window's activation twice: by the
// activation itself, and by a change of the window's state to active, which
// the bridge reads before Qt's active window has changed. So as a dialog
// opens, assistive technology is told that its owner (a window to it, as a
// main window is) was activated; Orca then presents the owner again. The
// activation events alone tell it right.
//
// Seen: Qt 6.4.2, 6.8.2 and 6.11.2, AT-SPI, under X11 and Wayland alike.
// Every Qt. Test: e2e_screen_reader_* (a_dialog_tells_of_itself_alone).
// Reproducer: docs/faults/activation-told-twice.md.
#pragma once

class QAccessibleEvent;

namespace ui::quirks::activationtoldtwice {

// Whether `event` is that second word, for the bridge not to hear.
bool secondword(const QAccessibleEvent& event);

} // namespace ui::quirks::activationtoldtwice
