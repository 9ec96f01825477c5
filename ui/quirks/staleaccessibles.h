// Qt's accessibility bridge (6.8 and later) warns "Could not find
// accessible on path" each time an assistive technology asks about an
// object the program has deleted. A screen reader asks about a dialog it
// heard of as it opened for a while after it has closed: the newest closed
// dialog stays while one listens (the session), but Orca 48 still asks
// about the one before where two close within a few tenths of a second,
// hundreds of times. The question is answered with an error, as it should
// be; only the line on the player's terminal is kept back.
//
// Seen: Qt 6.8.2 beside Orca 48 and 6.11.2 beside Orca 51, and with the
// tests' own AT-SPI client; not Qt 6.4.2. Built from Qt 6.8 on, on Linux.
// Tests: e2e_by_ear_* (nothing on stderr). Reproducer:
// docs/faults/stale-accessible-warning.md.
#pragma once

#include <QtGlobal>

namespace ui::quirks::staleaccessibles {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// From now on, that line alone is dropped; every other message goes on to
// the handler set before.
void quiet();
#else
inline void quiet() {}
#endif

} // namespace ui::quirks::staleaccessibles
