"""A Wayland socket between one program and the compositor that can hold
back what the program asks of the compositor, while the compositor's events
still reach the program: a moment of a slow compositor, made as long as a
check needs, as when a request the program has made (a surface destroyed)
has not reached the compositor yet and input is still sent by what the
compositor knew before it. And it can hold back the compositor's events, to
let them through all at once: a moment of a slow program, which then reads
in one go what the compositor sent over that moment.

Used by the harness's checks (wayland.py) in the harness's own process.
"""

import os
import socket
import struct
import threading

from desktop import Failure

# Enough for any message libwayland writes at once, and for the file
# descriptors it passes with them (a keymap, a buffer's memory).
CHUNK = 1 << 16
MAX_FDS = 28


class _Messages:
    """Where each message of one direction of a connection ends: a message
    starts with its object's id and a word that holds its size (the upper
    half, header included) and its opcode."""

    def __init__(self):
        self.rest = b""

    def feed(self, data):
        """The (opcode, size) of each message that `data` completes."""
        data = self.rest + data
        done = []
        while len(data) >= 8:
            _, word = struct.unpack_from("=II", data)
            size = word >> 16
            if size < 8:
                raise Failure(f"a Wayland message of {size} bytes: not the protocol's stream")
            if len(data) < size:
                break
            done.append((word & 0xffff, size))
            data = data[size:]
        self.rest = data
        return done


# xdg_toplevel.close: the one event with opcode 1 and no arguments of those
# the game gets (xdg_popup.popup_done, the other, is for menus it has none
# of).
CLOSE = (1, 8)


class WaylandHold:
    def __init__(self, compositor, path):
        """Listens at `path` (a socket's full path, for WAYLAND_DISPLAY) and
        joins each program that connects to the compositor's socket."""
        self.compositor = compositor
        self.path = path
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen()
        self.lock = threading.Condition()
        self.holding = False
        self.held = []
        self.holding_events = False
        self.held_events = []
        self.closes = 0
        self.upstreams = []
        self.error = None
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self.compositor)
            with self.lock:
                self.upstreams.append(upstream)
            threading.Thread(target=self._pump, args=(client, upstream, True), daemon=True).start()
            threading.Thread(target=self._pump, args=(upstream, client, False),
                             daemon=True).start()

    def _pump(self, source, sink, requests):
        events = None if requests else _Messages()
        try:
            while True:
                data, fds, _, _ = socket.recv_fds(source, CHUNK, MAX_FDS)
                if not data:
                    break
                with self.lock:
                    if requests and self.holding:
                        self.held.append((sink, data, fds))
                        continue
                    if events:
                        done = events.feed(data)
                        if self.holding_events:
                            self.held_events.append((sink, data, fds))
                            self.closes += done.count(CLOSE)
                            continue
                self._send(sink, data, fds)
        except (OSError, Failure) as e:
            with self.lock:
                self.error = self.error or e
        finally:
            for s in (source, sink):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

    @staticmethod
    def _send(sink, data, fds):
        # The descriptors go with the first bytes they came with, so they
        # reach libwayland no later than the message that names them.
        if fds:
            sent = socket.send_fds(sink, [data], fds)
            for fd in fds:
                os.close(fd)
            data = data[sent:]
        if data:
            sink.sendall(data)

    def hold(self):
        """From now on, the program's requests wait here."""
        with self.lock:
            self.holding = True

    def release(self):
        """The requests held go on to the compositor, in order."""
        with self.lock:
            self.holding = False
            held, self.held = self.held, []
            for sink, data, fds in held:
                self._send(sink, data, fds)
            if self.error:
                raise Failure(f"the socket between the game and the compositor: {self.error}")

    def hold_events(self):
        """From now on, the compositor's events wait here."""
        with self.lock:
            self.holding_events = True

    def release_events(self):
        """The events held go on to the program in one write, as one read's
        worth."""
        with self.lock:
            self.holding_events = False
            held, self.held_events = self.held_events, []
            self.closes = 0
            for sink in dict.fromkeys(sink for sink, _, _ in held):
                self._send(sink, b"".join(data for s, data, _ in held if s is sink),
                           [fd for s, _, fds in held if s is sink for fd in fds])
            if self.error:
                raise Failure(f"the socket between the game and the compositor: {self.error}")

    def held_closes(self):
        """How many of the events held are a window's close."""
        with self.lock:
            return self.closes

    def held_requests(self):
        with self.lock:
            return sum(len(data) for _, data, _ in self.held)

    def close(self):
        self.listener.close()
        with self.lock:
            for s in self.upstreams:
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
        if os.path.exists(self.path):
            os.unlink(self.path)
