"""The harness itself: a fault in a check reads as that fault, not as a
time-out; a tool missing for one check skips that check alone; a
script's verdict counts every check; and what is read from a Wayland
trace tells one surface from the next that takes its id.

Usage: harness_test.py (TARVIK_FACTS set, as for the end-to-end tests)
"""

import os
import subprocess
import sys
import textwrap
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from desktop import SKIP, CommandFailed, Failure, wait_for  # noqa: E402
from wayland import unwanted_activations  # noqa: E402


class WaitFor(unittest.TestCase):
    def test_a_fault_in_the_predicate_stops_the_wait_at_once(self):
        started = time.monotonic()
        with self.assertRaises(NameError):
            wait_for("nothing", lambda: undefined_name, timeout=5)  # noqa: F821
        self.assertLess(time.monotonic() - started, 1)
        with self.assertRaisesRegex(Failure, "no control"):
            wait_for("nothing", lambda: (_ for _ in ()).throw(Failure("no control")), timeout=5)

    def test_what_went_away_is_read_again_and_named_at_the_end(self):
        answers = iter([CommandFailed("window gone"), None, "there"])

        def read():
            answer = next(answers)
            if isinstance(answer, Exception):
                raise answer
            return answer
        self.assertEqual(wait_for("it", read, interval=0), "there")

        def gone():
            raise CommandFailed("xprop: no such window")
        with self.assertRaisesRegex(Failure, "timed out waiting for it .*xprop: no such window"):
            wait_for("it", gone, timeout=0.2)


def verdict(body):
    """Runs checks as a script's main does, without a desktop."""
    script = textwrap.dedent('''
        import sys
        sys.path.insert(0, %r)
        from desktop import Checks, Failure, need

        class Bare:
            diagnostics = []
            def end_games(self):
                pass

        def fine():
            pass

        def needs_a_tool():
            need("no-such-tool-anywhere")

        def fails():
            raise Failure("what it saw")
    ''' % os.path.dirname(os.path.abspath(__file__))) + textwrap.dedent(body)
    return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)


class Verdict(unittest.TestCase):
    def test_a_missing_tool_skips_its_check_alone(self):
        r = verdict('''
            checks = Checks(Bare())
            for check in (fails, needs_a_tool, fine):
                checks(check.__name__, check)
            checks.finish()
        ''')
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("FAIL: fails: what it saw", r.stdout)
        self.assertIn("skipped: needs_a_tool: no no-such-tool-anywhere", r.stdout)
        self.assertIn("ok: fine", r.stdout)

    def test_skipped_only_when_nothing_ran(self):
        for checks, status in ((("needs_a_tool",), SKIP), (("needs_a_tool", "fine"), 0)):
            r = verdict(f'''
                checks = Checks(Bare())
                for check in ({", ".join(checks)},):
                    checks(check.__name__, check)
                checks.finish()
            ''')
            self.assertEqual(r.returncode, status, r.stdout + r.stderr)

    def test_a_missing_tool_outside_a_check_skips_the_script(self):
        r = verdict('''
            needs_a_tool()
        ''')
        self.assertEqual((r.returncode, r.stdout.strip()), (SKIP, "skipped: no no-such-tool-anywhere"),
                         r.stderr)

    def test_a_fault_in_a_check_says_what_it_was(self):
        r = verdict('''
            checks = Checks(Bare())
            checks("typo", lambda: undefined_name)
            checks.finish()
        ''')
        self.assertEqual(r.returncode, 1)
        self.assertIn("FAIL: typo: NameError: name 'undefined_name' is not defined", r.stdout)


# Excerpts of a WAYLAND_DEBUG trace, in libwayland 1.21's spelling; the
# game's board is wl_surface@3, made on the excerpt's first line.
BOARD = (" -> wl_compositor@5.create_surface(new id wl_surface@3)",
         " -> xdg_wm_base@19.get_xdg_surface(new id xdg_surface@22, wl_surface@3)")


def dialog(id):
    return (f" -> wl_compositor@5.create_surface(new id wl_surface@{id})",
            f" -> xdg_wm_base@19.get_xdg_surface(new id xdg_surface@{id + 1}, wl_surface@{id})")


def activate(id):
    return (f' -> xdg_activation_v1@18.activate("tarvik-1", wl_surface@{id})',)


def closed(id):
    return (f" -> wl_surface@{id}.destroy()", f"wl_display@1.delete_id({id})")


def traced(lines, spelling):
    """The lines as libwayland writes them: 1.21 with "@" before an id,
    1.23 with "#" and the event queue's name."""
    if spelling == "#":
        return "\n".join(f"[1000.{n:03}] {{Default Queue}} {line.replace('@', '#')}"
                          for n, line in enumerate(lines))
    return "\n".join(f"[1000.{n:03}] {line}" for n, line in enumerate(lines))


class WaylandTrace(unittest.TestCase):
    def test_each_surface_is_known_by_the_line_that_made_it(self):
        # What the check said of each, or None where it finds nothing amiss.
        cases = (
            ("a dialog made on the id the last one gave back",
             BOARD + dialog(36) + activate(36) + closed(36) + dialog(36) + activate(36), None),
            ("one dialog asked for twice",
             BOARD + dialog(36) + activate(36) + activate(36),
             "surfaces 36 (made on line 3), 36 (made on line 3) "),
            ("the board asked for",
             BOARD + dialog(36) + activate(36) + activate(3),
             "surfaces 36 (made on line 3), 3 (made on line 1) "),
            ("three dialogs, each asked for once",
             BOARD + dialog(36) + activate(36) + closed(36) + dialog(36) + activate(36)
             + closed(36) + dialog(36) + activate(36),
             "surfaces 36 (made on line 3), 36 (made on line 8), 36 (made on line 13) "),
            ("no window made", activate(36), "no board surface in the trace"),
        )
        for what, lines, fault in cases:
            for spelling in "@#":
                with self.subTest(what, spelling=spelling):
                    said = unwanted_activations(traced(lines, spelling))
                    if fault is None:
                        self.assertIsNone(said)
                    else:
                        self.assertIn(fault, said or "nothing")


if __name__ == "__main__":
    unittest.main()
