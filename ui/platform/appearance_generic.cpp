// No portal to ask: the desktop says nothing, and Qt's own theme has the
// last word on the colours.
#include "ui/platform/appearance.h"

namespace ui::platform {

std::unique_ptr<Appearance> Appearance::desktop() {
    return std::make_unique<Appearance>();
}

} // namespace ui::platform
