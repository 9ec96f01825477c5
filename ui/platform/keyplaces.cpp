#include "ui/platform/keyplaces.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <string_view>

namespace ui::platform {

int usletteratxkb(quint32 keycode) {
    // The three rows of letters, each from its first key's code: Q is the
    // kernel's key 16, A 30, Z 44.
    constexpr int evdevoffset = 8;
    struct Row {
        int first;
        std::string_view letters;
    };
    constexpr std::array rows{Row{16, "QWERTYUIOP"}, Row{30, "ASDFGHJKL"}, Row{44, "ZXCVBNM"}};
    const auto code = static_cast<long long>(keycode) - evdevoffset;
    for (const Row& row : rows)
        if (code >= row.first && code < row.first + static_cast<long long>(row.letters.size()))
            return Qt::Key_A + (row.letters[static_cast<std::size_t>(code - row.first)] - 'A');
    return 0;
}

} // namespace ui::platform
