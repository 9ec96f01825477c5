// Where there is no X11 or Wayland to check, Qt starts on the platform's
// own plugin as it is.
#include "ui/platform/startup.h"

namespace ui::platform {

void checkstartup() {}
void startupdone() {}

} // namespace ui::platform
