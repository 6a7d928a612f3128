#!/usr/bin/python3
"""Runs scripts/run in a copy of the scripts folder, with stand-ins for setup,
cmake, the desktop database and the program, to see how many jobs it builds
with."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

RUN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "run")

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
  printf '#!/bin/sh\\nexit 0\\n' > "$prefix/bin/Tarnwick"
  chmod +x "$prefix/bin/Tarnwick"
fi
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
    def run_script(self, jobs):
        with tempfile.TemporaryDirectory() as root:
            scripts = os.path.join(root, "scripts")
            tools = os.path.join(root, "tools")
            os.makedirs(scripts)
            os.makedirs(tools)
            shutil.copy(RUN, os.path.join(scripts, "run"))
            write_program(os.path.join(scripts, "setup"), "#!/bin/sh\nexit 0\n")
            write_program(os.path.join(tools, "cmake"), FAKE_CMAKE)
            write_program(os.path.join(tools, "update-desktop-database"), "#!/bin/sh\nexit 0\n")
            calls = os.path.join(root, "cmake-calls")
            environment = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], CMAKE_CALLS=calls,
                               XDG_DATA_HOME=os.path.join(root, "data"))
            environment.pop("TARNWICK_JOBS", None)
            if jobs is not None:
                environment["TARNWICK_JOBS"] = jobs
            finished = subprocess.run([os.path.join(scripts, "run")], env=environment, capture_output=True, text=True,
                                      timeout=60)
            builds = []
            if os.path.exists(calls):
                with open(calls) as recorded:
                    builds = [line.split() for line in recorded if line.startswith("--build")]
            return finished, builds

    def test_cases(self):
        for name, jobs, expected in CASES:
            with self.subTest(name):
                finished, builds = self.run_script(jobs)
                if expected is None:
                    self.assertNotEqual(finished.returncode, 0)
                    self.assertIn("TARNWICK_JOBS", finished.stderr)
                    self.assertEqual(builds, [], "nothing is built")
                else:
                    self.assertEqual(finished.returncode, 0, finished.stderr)
                    self.assertEqual(len(builds), 1)
                    build = builds[0]
                    self.assertEqual(build[build.index("--parallel") + 1], expected)


if __name__ == "__main__":
    unittest.main()
