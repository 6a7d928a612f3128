#!/usr/bin/python3
"""Runs scripts/run-as-app-user with stand-ins for the user database, the
change of user and the session bus, to see whom it runs a program as, in
which home, and what it leaves behind."""

import os
import stat
import subprocess
import tempfile
import unittest

RUN_AS_APP_USER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "run-as-app-user")

STAND_INS = {
    "id": """#!/bin/sh
case "$1" in
  -u) echo "$FAKE_UID" ;;
  -g) echo 4321 ;;
esac
""",
    "getent": """#!/bin/sh
grep "^$2:" "$FAKE_PASSWD" || exit 2
""",
    "useradd": """#!/bin/sh
echo "$*" >> "$CALLS/useradd"
for name; do :; done
home="$HOMES/$name"
mkdir -m 755 "$home"
echo "$name:x:4321:4321::$home:/usr/sbin/nologin" >> "$FAKE_PASSWD"
""",
    "chown": """#!/bin/sh
echo "$*" >> "$CALLS/chown"
""",
    # Both run what follows their "--", as the caller.
    "setpriv": """#!/bin/sh
options=""
while [ "$1" != "--" ]; do options="$options $1"; shift; done
shift
echo "$options -- $1" >> "$CALLS/setpriv"
exec "$@"
""",
    # "extract - DISPLAY" prints that display's cookie; "-f FILE merge -" keeps what it reads.
    "xauth": """#!/bin/sh
case "$1" in
  extract) echo "cookie of $3" ;;
  -f) cat > "$2" ;;
esac
""",
    "dbus-run-session": """#!/bin/sh
shift
export DBUS_SESSION_BUS_ADDRESS=unix:path=/private-bus
exec "$@"
""",
}

# Reports what it runs with, makes a file in its home and ends as told.
PROGRAM = """#!/bin/sh
{
  echo "HOME=$HOME"
  echo "USER=$USER"
  echo "XDG_CONFIG_HOME=${XDG_CONFIG_HOME-unset}"
  echo "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
  echo "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"
  echo "runtime mode=$(stat -c %a "$XDG_RUNTIME_DIR")"
  echo "XAUTHORITY=${XAUTHORITY-unset}"
  echo "cookie=$(cat "${XAUTHORITY:-/nonexistent}" 2>/dev/null)"
  echo "arguments=$*"
} > "$REPORT"
touch "$HOME/made"
exit 3
"""

# (name, the caller's uid, whether the user "tarnwick" exists before, whether it may run the program)
CASES = [
    ("root, the user made on first use", "0", False, True),
    ("root, the user already there", "0", True, True),
    ("root, the program out of the user's reach", "0", True, False),
    ("a regular caller", "1000", False, True),
]


def write_program(path, text):
    with open(path, "w") as program:
        program.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as recorded:
        return recorded.read().splitlines()


class RunAsAppUserTest(unittest.TestCase):
    def run_case(self, root, uid, user_exists, runnable):
        tools = os.path.join(root, "tools")
        calls = os.path.join(root, "calls")
        homes = os.path.join(root, "homes")
        caller_home = os.path.join(root, "caller")
        for folder in (tools, calls, homes, caller_home):
            os.makedirs(folder)
        for name, text in STAND_INS.items():
            write_program(os.path.join(tools, name), text)
        passwd = os.path.join(root, "passwd")
        with open(passwd, "w") as users:
            if user_exists:
                os.makedirs(os.path.join(homes, "tarnwick"), mode=0o750)
                users.write(f"tarnwick:x:4321:4321::{homes}/tarnwick:/bin/bash\n")
        program = os.path.join(root, "program")
        write_program(program, PROGRAM)
        if not runnable:
            os.chmod(program, 0o644)
        environment = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], FAKE_UID=uid,
                           FAKE_PASSWD=passwd, CALLS=calls, HOMES=homes, REPORT=os.path.join(root, "report"),
                           HOME=caller_home, USER="caller", XDG_CONFIG_HOME=os.path.join(caller_home, "config"),
                           DBUS_SESSION_BUS_ADDRESS="unix:path=/callers-bus", DISPLAY=":7")
        environment.pop("XAUTHORITY", None)
        finished = subprocess.run(["sh", RUN_AS_APP_USER, program, "tarnwick://open", "two words"], env=environment,
                                  capture_output=True, text=True, timeout=60)
        report = dict(line.split("=", 1) for line in read_lines(os.path.join(root, "report")))
        return finished, report

    def test_cases(self):
        for name, uid, user_exists, runnable in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                finished, report = self.run_case(root, uid, user_exists, runnable)
                calls = os.path.join(root, "calls")
                home = os.path.join(root, "homes", "tarnwick")
                program = os.path.join(root, "program")
                if not runnable:
                    self.assertEqual(finished.returncode, 1)
                    self.assertIn(f"cannot run {program}", finished.stderr)
                    self.assertEqual(report, {}, "the program does not run")
                    continue
                self.assertEqual(finished.returncode, 3, "the program's status: " + finished.stderr)
                self.assertEqual(report["arguments"], "tarnwick://open two words")
                if uid != "0":
                    self.assertEqual(read_lines(os.path.join(calls, "setpriv")), [])
                    self.assertEqual(report["HOME"], os.path.join(root, "caller"))
                    self.assertEqual(report["DBUS_SESSION_BUS_ADDRESS"], "unix:path=/callers-bus")
                    self.assertFalse(os.path.exists(home), "no user is made")
                    continue

                as_user = " --reuid=tarnwick --regid=4321 --init-groups --"
                self.assertEqual(read_lines(os.path.join(calls, "setpriv")),
                                 [f"{as_user} test", f"{as_user} dbus-run-session"])
                self.assertEqual(report["HOME"], home)
                self.assertEqual(report["USER"], "tarnwick")
                self.assertEqual(report["XDG_CONFIG_HOME"], "unset", "the folders follow the home")
                self.assertEqual(report["DBUS_SESSION_BUS_ADDRESS"], "unix:path=/private-bus")
                self.assertIn(home, finished.stderr, "says where the work is kept")
                self.assertTrue(os.path.isfile(os.path.join(home, "made")), "the home is kept")

                runtime = report["XDG_RUNTIME_DIR"]
                self.assertEqual(report["runtime mode"], "700")
                self.assertIn(f"tarnwick: {runtime}", read_lines(os.path.join(calls, "chown")))
                self.assertEqual(report["XAUTHORITY"], os.path.join(runtime, "Xauthority"))
                self.assertEqual(report["cookie"], "cookie of :7", "the display's cookie alone")
                self.assertIn(f"tarnwick: {runtime}/Xauthority", read_lines(os.path.join(calls, "chown")))
                self.assertFalse(os.path.exists(runtime), "the runtime folder ends with the program")

                useradd = read_lines(os.path.join(calls, "useradd"))
                if user_exists:
                    self.assertEqual(useradd, [])
                    self.assertEqual(stat.S_IMODE(os.stat(home).st_mode), 0o750, "another's home is left as it is")
                else:
                    self.assertEqual(len(useradd), 1)
                    self.assertIn("--shell /usr/sbin/nologin", useradd[0])
                    self.assertTrue(useradd[0].endswith(" tarnwick"))
                    self.assertEqual(stat.S_IMODE(os.stat(home).st_mode), 0o700)


if __name__ == "__main__":
    unittest.main()
