#include "ui/platform/appearance.h"

namespace ui::platform {

void Appearance::setscheme(Scheme scheme) {
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    emit changed();
}

} // namespace ui::platform
