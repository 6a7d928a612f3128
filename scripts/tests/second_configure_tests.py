#!/usr/bin/python3
"""Configures the project in a fresh folder as .ci/run does, then again as
scripts/run does (both through scripts/configure-release), and checks that the
second configure rewrites none of the files of the first but CMake's own lists:
a file it wrote anew would make the next build redo whatever depends on it."""

import os
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What CMake itself writes on every configure; Ninja compares the commands in
# them, not their times.
REWRITTEN_EACH_TIME = {
    ".ninja_deps",
    ".ninja_log",
    "build.ninja",
    "compile_commands.json",
    "CMakeFiles/TargetDirectories.txt",
    "CMakeFiles/clean_additional.cmake",
    "CMakeFiles/cmake.check_cache",
    "CMakeFiles/cmake.verify_globs",
    "CMakeFiles/rules.ninja",
}

CONFIGURE_RELEASE = os.path.join(SOURCE, "scripts", "configure-release")


def written_files(folder):
    times = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            times[os.path.relpath(path, folder)] = os.stat(path).st_mtime_ns
    return times


class SecondConfigureTest(unittest.TestCase):
    def configure(self, build, *options):
        subprocess.run([CONFIGURE_RELEASE, build, "-DTARNWICK_BUILD_TESTS=OFF", *options], check=True,
                       capture_output=True, timeout=600)

    def test_the_second_configure_rewrites_only_cmakes_own_lists(self):
        with tempfile.TemporaryDirectory() as build:
            self.configure(build, "-DTARNWICK_BUILD_BENCHMARKS=ON", "-DTARNWICK_WARNINGS_AS_ERRORS=ON")
            first = written_files(build)
            self.configure(build)
            second = written_files(build)
            rewritten = {path for path, time in second.items() if first.get(path) != time}
            self.assertEqual(rewritten - REWRITTEN_EACH_TIME, set())


if __name__ == "__main__":
    unittest.main()
