// The program defines a few of libwayland-client's functions itself, in
// front of the library's (the executable exports them, and the dynamic
// linker finds the executable's first), and calls the library's own from
// there.
#pragma once

namespace ui::quirks::libwayland {

// libwayland-client's own definition of `name`. Qt loads the library with
// its Wayland plugin, privately, so it is asked for by its name: by the time
// anything calls one of the program's definitions it is loaded. Where it is
// not there the program cannot go on, and says so.
void* symbol(const char* name);

template <class Function> Function function(const char* name) {
    return reinterpret_cast<Function>(symbol(name));
}

} // namespace ui::quirks::libwayland
