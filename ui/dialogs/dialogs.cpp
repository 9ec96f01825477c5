#include "dialogs.h"

namespace ui {

// The dialogs themselves are still to come; until then the board's
// outcomes open nothing.
void showwin(Form&) {}
void showlost(Form&) {}
void showgvup(Form&) {}
void showabout(Form&) {}

} // namespace ui
