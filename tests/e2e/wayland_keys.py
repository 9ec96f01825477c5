"""One keyboard for a Wayland compositor, for as long as it runs: reads
lines "CODE DOWN" (a Linux key code, 1 or 0) and answers "done" once the
compositor has handled the key. Prints "ready" first, once the compositor
offers the keyboard.

KWin takes keys through its fake-input protocol; wlroots' compositors
(sway) through a virtual keyboard, which this one keeps for its whole run:
a keyboard made for each key, as wtype does, leaves the seat with none in
between, and Qt marks its window inactive each time it goes.

Run by the harness (desktops/wayland.py) as a program of its own.

Usage: wayland_keys.py kwin|virtual SOCKET [LAYOUTS]

LAYOUTS, as setxkbmap takes them ("ru,us"), give the virtual keyboard its
keymap, the first group active; a US one if not given.
"""

import itertools
import os
import socket
import sys
import time

FAKE_INPUT = "org_kde_kwin_fake_input"
VIRTUAL_KEYBOARD = "zwp_virtual_keyboard_manager_v1"
# The keymap's modifier masks of Shift, Control and Alt, by Linux key code.
MODIFIERS = {42: 1, 29: 4, 56: 8}


def keymap(layouts="us"):
    """A keyboard as a compositor's own would be set up (pc105): the
    compositor resolves this from its own copy of the layouts. Each layout
    after the first is a group of its own, as setxkbmap makes them."""
    groups = "+".join(name if i == 0 else f"{name}:{i + 1}"
                      for i, name in enumerate(layouts.split(",")))
    return f"""xkb_keymap {{
    xkb_keycodes {{ include "evdev+aliases(qwerty)" }};
    xkb_types {{ include "complete" }};
    xkb_compat {{ include "complete" }};
    xkb_symbols {{ include "pc+{groups}+inet(evdev)" }};
}};
"""


class Failure(Exception):
    pass


class Wire:
    """Just enough of the Wayland wire protocol to bind one global of a
    compositor and send it requests: no library in Debian speaks it for
    Python."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.ids = itertools.count(2)
        self.buffer = b""
        self.globals = {}
        self.registry = next(self.ids)
        self.send(1, 1, self.uint(self.registry))  # wl_display.get_registry
        self.roundtrip()

    @staticmethod
    def uint(value):
        return value.to_bytes(4, "little")

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return Wire.uint(len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, obj, opcode, payload=b"", fds=()):
        message = self.uint(obj) + self.uint((8 + len(payload)) << 16 | opcode) + payload
        if fds:
            socket.send_fds(self.sock, [message], list(fds))
        else:
            self.sock.sendall(message)

    def _event(self):
        while len(self.buffer) < 8 or len(self.buffer) < int.from_bytes(self.buffer[6:8], "little"):
            data = self.sock.recv(65536)
            if not data:
                raise Failure("the compositor closed its connection")
            self.buffer += data
        size = int.from_bytes(self.buffer[6:8], "little")
        obj, opcode = int.from_bytes(self.buffer[:4], "little"), self.buffer[4]
        body, self.buffer = self.buffer[8:size], self.buffer[size:]
        return obj, opcode, body

    def roundtrip(self):
        """Waits until the compositor has handled every request sent."""
        callback = next(self.ids)
        self.send(1, 0, self.uint(callback))  # wl_display.sync
        while True:
            obj, opcode, body = self._event()
            if obj == callback:
                return
            if obj == 1 and opcode == 0:
                raise Failure(f"the compositor refused a request: {body!r}")
            if obj == self.registry and opcode == 0:  # wl_registry.global
                length = int.from_bytes(body[4:8], "little")
                interface = body[8:8 + length - 1].decode()
                version = int.from_bytes(body[8 + (length + 3) // 4 * 4:][:4], "little")
                self.globals[interface] = (int.from_bytes(body[:4], "little"), version)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise Failure(f"the compositor offers no {interface}")
        name, offered = self.globals[interface]
        obj = next(self.ids)
        self.send(self.registry, 0, self.uint(name) + self.string(interface)
                  + self.uint(min(version, offered)) + self.uint(obj))
        return obj


def connect(path, interface):
    """A connection that offers `interface`: the compositor may offer it
    only once it is fully up (KWin reads its desktop entries first)."""
    deadline = time.monotonic() + 30
    while True:
        wire = Wire(path)
        if interface in wire.globals:
            return wire
        if time.monotonic() > deadline:
            print(f"the compositor offers no {interface}", flush=True)
            sys.exit(1)
        wire.sock.close()
        time.sleep(0.5)


def kwin(path):
    """A sender of one key to KWin's fake input."""
    wire = connect(path, FAKE_INPUT)
    fake = wire.bind(FAKE_INPUT, 4)
    wire.send(fake, 0, Wire.string("tarvik tests") + Wire.string("typing"))  # authenticate
    wire.roundtrip()
    return wire, lambda code, down: wire.send(fake, 10, Wire.uint(code) + Wire.uint(down))


def virtual(path, layouts="us"):
    """A sender of one key to a virtual keyboard on the compositor's seat."""
    wire = connect(path, VIRTUAL_KEYBOARD)
    seat = wire.bind("wl_seat", 1)
    manager = wire.bind(VIRTUAL_KEYBOARD, 1)
    keyboard = next(wire.ids)
    wire.send(manager, 0, Wire.uint(seat) + Wire.uint(keyboard))  # create_virtual_keyboard
    text = keymap(layouts).encode() + b"\0"
    fd = os.memfd_create("keymap")
    os.write(fd, text)
    wire.send(keyboard, 0, Wire.uint(1) + Wire.uint(len(text)), fds=[fd])  # keymap, XKB v1
    os.close(fd)
    wire.roundtrip()
    start = time.monotonic()
    held = 0

    def key(code, down):
        nonlocal held
        ms = int((time.monotonic() - start) * 1000)
        wire.send(keyboard, 1, Wire.uint(ms) + Wire.uint(code) + Wire.uint(down))
        # A virtual keyboard's modifiers are its client's to tell: the
        # compositor does not work them out from the keys.
        if code in MODIFIERS:
            held = held | MODIFIERS[code] if down else held & ~MODIFIERS[code]
            wire.send(keyboard, 2, Wire.uint(held) + Wire.uint(0) * 3)
    return wire, key


def main():
    protocol, path, *layouts = sys.argv[1:]
    wire, key = {"kwin": kwin, "virtual": virtual}[protocol](path, *layouts)
    print("ready", flush=True)
    for line in sys.stdin:
        code, down = map(int, line.split())
        key(code, down)
        wire.roundtrip()
        print("done", flush=True)


if __name__ == "__main__":
    main()
