"""Keys for KWin on Wayland, through its fake-input protocol: reads lines
"CODE DOWN" (a Linux key code, 1 or 0) and answers "done" once KWin has
handled the key. Prints "ready" first, once KWin offers the protocol.

Run by the harness (desktop.py) as a program of its own, the one KWin was
told may send input.

Usage: kwin_keys.py SOCKET
"""

import itertools
import socket
import sys
import time

FAKE_INPUT = "org_kde_kwin_fake_input"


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

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(self.uint(obj) + self.uint((8 + len(payload)) << 16 | opcode) + payload)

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


def main():
    path = sys.argv[1]
    # KWin reads the desktop entries once it is up; until then it offers a
    # new client no fake input.
    deadline = time.monotonic() + 30
    while True:
        wire = Wire(path)
        if FAKE_INPUT in wire.globals:
            break
        if time.monotonic() > deadline:
            print(f"KWin offers no {FAKE_INPUT}", flush=True)
            sys.exit(1)
        wire.sock.close()
        time.sleep(0.5)
    fake = wire.bind(FAKE_INPUT, 4)
    wire.send(fake, 0, Wire.string("tarvik tests") + Wire.string("typing"))  # authenticate
    wire.roundtrip()
    print("ready", flush=True)
    for line in sys.stdin:
        code, down = map(int, line.split())
        wire.send(fake, 10, Wire.uint(code) + Wire.uint(down))  # keyboard_key
        wire.roundtrip()
        print("done", flush=True)


if __name__ == "__main__":
    main()
