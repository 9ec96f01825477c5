// Whether the window system can start, checked before Qt tries.
#pragma once

namespace ui::platform {

// Settles which platform Qt is to start on and checks what that needs:
// where something is missing, says why in one line on stderr and exits
// with status 1. Qt's own messages are held back from here until
// startupdone(): if Qt cannot start after all, for a reason not foreseen,
// the player gets one line instead of a page of toolkit diagnostics.
void checkstartup();
// Qt has started: the messages held back are passed on as usual.
void startupdone();

// Linux: a connection of the program's own to the Wayland compositor's
// socket that the environment names, as libwayland finds it, or -1.
int connectwayland();

} // namespace ui::platform
