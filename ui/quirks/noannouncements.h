// Qt before 6.8 has no announcement event, to speak a change away from the
// focus (the result of a guess). A screen reader speaks a notification as
// it appears; so the announcer is one that appears anew with each text. The
// words are a line of its own, not its name: Orca 43 speaks either, but
// puts on the braille line only the lines a notification holds. (Orca 48
// no longer speaks a notification that appears: where there is one, Qt is
// 6.8 or later, and announces.)
//
// Seen: Qt 6.4.2 with Orca 43. Built before Qt 6.8. Tests: board_tests
// (BoardTest::announcesWhatEachMoveChanges), e2e_by_ear_*
// (every_guess_is_heard). No reproducer: what is missing is an interface,
// and the gate is where it comes.
#pragma once

#include <QtGlobal>

class QString;
class QWidget;

namespace ui::quirks::noannouncements {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Gives `notification` its line, hidden until it first speaks.
void prepare(QWidget& notification);
// Shows `text` as `notification` appearing anew.
void appear(QWidget& notification, const QString& text);
#endif

} // namespace ui::quirks::noannouncements
