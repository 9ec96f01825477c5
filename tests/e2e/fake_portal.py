"""A desktop portal's settings, as a test says them: the name
org.freedesktop.portal.Desktop on the test's own session bus, answering
Read and ReadOne for the appearance's colour scheme (1 prefers dark, 2
light, 0 nothing) and telling of a change by SettingChanged, as GNOME's
portal does when the player switches its dark style.

Run by FakePortal below, which speaks to it through its standard input
and output, a line each way:
    color-scheme N    the scheme is N from now on, and SettingChanged says so
    gtk-theme NAME    SettingChanged says the GTK theme is NAME now
    answered          prints how many reads it has answered
It prints "ready" once it owns the name, and ends when its input does.

Usage: fake_portal.py SCHEME|none [--read-only] [--late SECONDS]
  none: the portal has no colour scheme to give
  --read-only: an older portal, with Read and no ReadOne (as Debian 12's)
  --late: the first read is answered so many seconds late
"""

import argparse
import os
import subprocess
import sys

PATH = "/org/freedesktop/portal/desktop"
NAME = "org.freedesktop.portal.Desktop"
SETTINGS = "org.freedesktop.portal.Settings"
APPEARANCE = ("org.freedesktop.appearance", "color-scheme")

INTERFACE = """
<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadAll">
    <arg type="as" name="namespaces" direction="in"/>
    <arg type="a{sa{sv}}" name="value" direction="out"/>
  </method>
  <method name="Read">
    <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
  %s
  <signal name="SettingChanged">
    <arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/>
  </signal>
  <property name="version" type="u" access="read"/>
</interface></node>
"""
READ_ONE = """
  <method name="ReadOne">
    <arg type="s" name="namespace" direction="in"/><arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
"""


class FakePortal:
    """The fake portal in a process of its own on `desktop`'s session bus,
    until the `with` block ends."""

    def __init__(self, desktop, scheme, read_only=False, late=0):
        argv = ["/usr/bin/python3", os.path.abspath(__file__), str(scheme)]
        if read_only:
            argv.append("--read-only")
        if late:
            argv += ["--late", str(late)]
        self.process = desktop.spawn(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=None, text=True)
        if self.process.stdout.readline().strip() != "ready":
            from desktop import Failure
            raise Failure(f"the fake portal did not start (status {self.process.wait()})")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        # Gone, and its name with it, before the next check starts another.
        self.process.stdin.close()
        self.process.wait(10)

    def _say(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def set(self, scheme):
        self._say(f"color-scheme {scheme}")

    def gtk_theme(self, name):
        self._say(f"gtk-theme {name}")

    def answered(self):
        """How many reads of the colour scheme it has answered."""
        self._say("answered")
        return int(self.process.stdout.readline())


def serve(scheme, read_only, late):
    from gi.repository import Gio, GLib

    state = {"scheme": scheme, "answered": 0, "late": late}
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def value():
        return GLib.Variant("u", state["scheme"])

    def answer(invocation, result):
        invocation.return_value(result)
        state["answered"] += 1

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "ReadAll":
            found = {APPEARANCE[0]: {APPEARANCE[1]: value()}} if state["scheme"] is not None else {}
            invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
            return
        if tuple(parameters.unpack()) != APPEARANCE or state["scheme"] is None:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
            state["answered"] += tuple(parameters.unpack()) == APPEARANCE
            return
        # Read wraps the value in a variant of its own; ReadOne does not.
        result = GLib.Variant("(v)", (GLib.Variant("v", value()) if method == "Read"
                                      else value(),))
        if state["late"]:
            GLib.timeout_add(int(state["late"] * 1000), lambda: answer(invocation, result))
            state["late"] = 0
        else:
            answer(invocation, result)

    def changed(namespace, key, variant):
        bus.emit_signal(None, PATH, SETTINGS, "SettingChanged",
                        GLib.Variant("(ssv)", (namespace, key, variant)))

    def command(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        what, _, argument = line.strip().partition(" ")
        if what == "color-scheme":
            state["scheme"] = int(argument)
            changed(*APPEARANCE, value())
        elif what == "gtk-theme":
            changed("org.gnome.desktop.interface", "gtk-theme", GLib.Variant("s", argument))
        elif what == "answered":
            print(state["answered"], flush=True)
        return True

    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE % ("" if read_only else READ_ONE))
    bus.register_object(PATH, node.interfaces[0], call,
                        lambda *_: GLib.Variant("u", 1 if read_only else 2), None)
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP,
                      command)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: print("ready", flush=True), lambda *_: loop.quit())
    loop.run()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scheme")
    parser.add_argument("--read-only", action="store_true")
    parser.add_argument("--late", type=float, default=0)
    args = parser.parse_args()
    serve(None if args.scheme == "none" else int(args.scheme), args.read_only, args.late)


if __name__ == "__main__":
    main()
