#!/usr/bin/python3
"""Runs scripts/run-as-regular-user with a program that reports its home and
waits, to see that the program keeps its descriptors and status and that the
throw-away folders go however the launcher ends."""

import os
import signal
import subprocess
import time
import unittest

RUN_AS_REGULAR_USER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "run-as-regular-user")

# Prints its home and whether descriptor 3 is open, then ends, with status 7,
# once its standard input closes.
PROGRAM = 'echo "$HOME"; if [ -e /proc/self/fd/3 ]; then echo open; else echo closed; fi; cat >/dev/null; exit 7'

HANG_LIMIT_SECONDS = 120


def wait_until_gone(path):
    """True once the path is gone; false at the hang limit (a guard, not a timing check)."""
    deadline = time.monotonic() + HANG_LIMIT_SECONDS
    while os.path.lexists(path):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


class RunAsRegularUserTests(unittest.TestCase):
    def start(self, **options):
        launcher = subprocess.Popen(["sh", RUN_AS_REGULAR_USER, "sh", "-c", PROGRAM], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, text=True, **options)
        self.addCleanup(launcher.stdout.close)
        home = launcher.stdout.readline().strip()
        descriptor = launcher.stdout.readline().strip()
        return launcher, os.path.dirname(home), descriptor

    def test_an_ended_program_passes_on_its_status_and_its_folders_go(self):
        launcher, scratch, _ = self.start()
        self.assertTrue(os.path.isdir(scratch))
        launcher.stdin.close()
        self.assertEqual(launcher.wait(HANG_LIMIT_SECONDS), 7)
        self.assertFalse(os.path.lexists(scratch))

    def test_the_folders_go_with_the_program_when_the_launcher_is_killed(self):
        for sent in (signal.SIGKILL, signal.SIGTERM):
            with self.subTest(signal=sent.name):
                launcher, scratch, _ = self.start()
                os.kill(launcher.pid, sent)
                launcher.wait(HANG_LIMIT_SECONDS)
                self.assertTrue(os.path.isdir(scratch), "the program still runs in its home")
                launcher.stdin.close()
                self.assertTrue(wait_until_gone(scratch))

    def test_the_program_keeps_the_descriptors_it_was_given(self):
        os.dup2(os.open(os.devnull, os.O_RDONLY), 3)
        self.addCleanup(os.close, 3)
        launcher, _, descriptor = self.start(pass_fds=(3,))
        self.assertEqual(descriptor, "open")
        launcher.stdin.close()
        self.assertEqual(launcher.wait(HANG_LIMIT_SECONDS), 7)

if __name__ == "__main__":
    unittest.main()
