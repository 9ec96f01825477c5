"""GNOME's mutter as a Wayland compositor, headless (mutter_wayland); as an
X11 window manager it is one of x11.py's."""

from .checks import Failure, need, skip, wait_for
from .keys import KEYSYMS
from .wayland import WaylandDesktop


class MutterDesktop(WaylandDesktop):
    """GNOME's compositor, mutter, headless: keys through its remote-desktop
    D-Bus interface, as GNOME's own remote desktop sends them."""

    def __init__(self):
        super().__init__("mutter_wayland")

    def _start_compositor(self):
        need("mutter")
        if self.layout:
            # A bare mutter keeps the keymap it starts with; GNOME Shell,
            # which cannot run here, is what sets the player's layouts.
            skip(f"no keyboard layout but a US one on a bare mutter ({self.layout} asked)")
        from gi.repository import Gio
        self._spawn_compositor(["mutter", "--wayland", "--headless", "--no-x11",
                                "--virtual-monitor", "1280x1024", "--wayland-display",
                                "wayland-tarvik"])
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)

        def proxy(path, interface):
            return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.DO_NOT_AUTO_START, None,
                                          "org.gnome.Mutter.RemoteDesktop", path, interface, None)

        # A proxy made before mutter owns its name stays without an owner.
        def session():
            remote = proxy("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop")
            return remote.call_sync("CreateSession", None, Gio.DBusCallFlags.NONE, 5000,
                                    None).unpack()[0]
        try:
            path = wait_for("mutter's remote desktop", session, timeout=30)
        except Failure as e:
            raise Failure(f"{e}; mutter's log ends: {self._log_tail()!r}")
        self.session = proxy(path, "org.gnome.Mutter.RemoteDesktop.Session")
        self.session.call_sync("Start", None, Gio.DBusCallFlags.NONE, 5000, None)

    def _key(self, name, down):
        from gi.repository import GLib, Gio
        keysym = KEYSYMS.get(name, ord(name.lower()) if len(name) == 1 else None)
        if keysym is None:
            raise Failure(f"no keysym for {name!r}")
        self.session.call_sync("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)),
                               Gio.DBusCallFlags.NONE, 5000, None)
