#!/usr/bin/python3
"""Runs scripts/run in a copy of the scripts folder, with stand-ins for setup,
cmake, the desktop database, the change of user and the program, to see how
many jobs it builds with and how it starts the program."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# cmake records its arguments; "--install" puts what scripts/run copies where it looks.
FAKE_CMAKE = """#!/bin/bash
echo "$*" >> "$CMAKE_CALLS"
if [ "$1" = "--install" ]; then
  prefix="$4"
  for file in applications/app.tarnwick.Tarnwick.desktop dbus-1/services/app.tarnwick.Tarnwick.service \\
              icons/hicolor/scalable/apps/app.tarnwick.Tarnwick.svg; do
    mkdir -p "$prefix/share/$(dirname "$file")"
    touch "$prefix/share/$file"
  done
  mkdir -p "$prefix/bin"
  printf '#!/bin/sh\\necho "$*" > "$PROGRAM_CALL"\\n' > "$prefix/bin/Tarnwick"
  chmod +x "$prefix/bin/Tarnwick"
fi
"""

# Records how scripts/run starts the program, which it then starts as the caller.
FAKE_RUN_AS_APP_USER = """#!/bin/sh
echo "$*" > "$USER_CHANGE"
exec "$@"
"""

CORES = subprocess.run(["nproc"], capture_output=True, text=True, check=True).stdout.strip()

# (name, TARNWICK_JOBS or None for unset, expected --parallel value or None for a refusal)
CASES = [
    ("unset: every core", None, CORES),
    ("a number", "3", "3"),
    ("one", "1", "1"),
    ("zero is refused", "0", None),
    ("a word is refused", "all", None),
    ("a negative number is refused", "-2", None),
    ("empty: every core", "", CORES),
]


def write_program(path, text):
    with open(path, "w") as program:
        program.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class RunJobsTest(unittest.TestCase):
    def run_script(self, root, jobs=None, arguments=()):
        scripts = os.path.join(root, "scripts")
        tools = os.path.join(root, "tools")
        os.makedirs(scripts)
        os.makedirs(tools)
        for script in ("run", "configure-release", "start-installed"):
            shutil.copy(os.path.join(SCRIPTS, script), os.path.join(scripts, script))
        write_program(os.path.join(scripts, "setup"), "#!/bin/sh\nexit 0\n")
        write_program(os.path.join(scripts, "run-as-app-user"), FAKE_RUN_AS_APP_USER)
        write_program(os.path.join(tools, "cmake"), FAKE_CMAKE)
        write_program(os.path.join(tools, "update-desktop-database"), "#!/bin/sh\nexit 0\n")
        calls = os.path.join(root, "cmake-calls")
        environment = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], CMAKE_CALLS=calls,
                           XDG_DATA_HOME=os.path.join(root, "data"),
                           USER_CHANGE=os.path.join(root, "user-change"),
                           PROGRAM_CALL=os.path.join(root, "program-call"))
        environment.pop("TARNWICK_JOBS", None)
        if jobs is not None:
            environment["TARNWICK_JOBS"] = jobs
        finished = subprocess.run([os.path.join(scripts, "run"), *arguments], env=environment, capture_output=True,
                                  text=True, timeout=60)
        builds = []
        if os.path.exists(calls):
            with open(calls) as recorded:
                builds = [line.split() for line in recorded if line.startswith("--build")]
        return finished, builds

    def test_cases(self):
        for name, jobs, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                finished, builds = self.run_script(root, jobs)
                if expected is None:
                    self.assertNotEqual(finished.returncode, 0)
                    self.assertIn("TARNWICK_JOBS", finished.stderr)
                    self.assertEqual(builds, [], "nothing is built")
                else:
                    self.assertEqual(finished.returncode, 0, finished.stderr)
                    self.assertEqual(len(builds), 1)
                    build = builds[0]
                    self.assertEqual(build[build.index("--parallel") + 1], expected)

    def test_the_installed_program_starts_through_the_change_of_user_registered_and_with_the_arguments(self):
        with tempfile.TemporaryDirectory() as root:
            finished, _ = self.run_script(root, arguments=["tarnwick://open?x=1", "second"])
            self.assertEqual(finished.returncode, 0, finished.stderr)
            prefix = os.path.join(root, "build", "release", "install")
            with open(os.path.join(root, "user-change")) as recorded:
                self.assertEqual(recorded.read().split(),
                                 [os.path.join(root, "scripts", "start-installed"), prefix, "tarnwick://open?x=1",
                                  "second"])
            with open(os.path.join(root, "program-call")) as recorded:
                self.assertEqual(recorded.read().split(), ["tarnwick://open?x=1", "second"])
            for file in ("applications/app.tarnwick.Tarnwick.desktop", "dbus-1/services/app.tarnwick.Tarnwick.service",
                         "icons/hicolor/scalable/apps/app.tarnwick.Tarnwick.svg"):
                self.assertTrue(os.path.isfile(os.path.join(root, "data", file)), file)


if __name__ == "__main__":
    unittest.main()
