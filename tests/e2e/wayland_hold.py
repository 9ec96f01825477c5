"""A Wayland socket between one program and the compositor that can hold
back what the program asks of the compositor, while the compositor's events
still reach the program: a moment of a slow compositor, made as long as a
check needs, as when a request the program has made (a surface destroyed)
has not reached the compositor yet and input is still sent by what the
compositor knew before it.

Used by the harness's checks (wayland.py) in the harness's own process.
"""

import os
import socket
import threading

from desktop import Failure

# Enough for any message libwayland writes at once, and for the file
# descriptors it passes with them (a keymap, a buffer's memory).
CHUNK = 1 << 16
MAX_FDS = 28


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
        try:
            while True:
                data, fds, _, _ = socket.recv_fds(source, CHUNK, MAX_FDS)
                if not data:
                    break
                with self.lock:
                    if requests and self.holding:
                        self.held.append((sink, data, fds))
                        continue
                self._send(sink, data, fds)
        except OSError as e:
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
