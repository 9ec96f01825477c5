// What the windows show of the program itself: its version as the player
// sees it (the package's own version is another), its icon and the logo.
#pragma once

#include <QIcon>

// A macro, so that the board's title can be put together at compile time.
#define TARVIK_SHOWN_VERSION "Version 0.05"

namespace ui {

// The 32 x 32 pictures, as the About box shows them.
inline constexpr const char* iconpicture = ":/icons/tarvik-32.xpm";
inline constexpr const char* logopicture = ":/icons/logo-32.xpm";

// The window icon: the picture, and the sizes window systems ask for.
QIcon programicon();

} // namespace ui
