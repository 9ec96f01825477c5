/*
 * Looks a name up in the libwayland-client already loaded, or aborts.
 */
#include "ui/quirks/libwayland.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace ui::quirks::libwayland {

void* symbol(const char* name) {
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    // Searching by the library's handle passes over the executable's definition of the same name,
    // which would otherwise end up calling itself.
    void* found = library ? dlsym(library, name) : nullptr;
    if (!found) {
        std::fprintf(stderr, "tarvik: libwayland-client has no %s: %s\n", name, dlerror());
        std::abort();
    }
    return found;
}

} // namespace ui::quirks::libwayland
