#!/usr/bin/python3
"""Configures the project in a fresh folder as .ci/run does, then again as
scripts/run does, and checks that the second configure rewrites none of the
files of the first but CMake's own lists: a file it wrote anew would make the
next build redo whatever depends on it.

Arguments: the cmake program and the C++ compiler to configure with."""

import os
import subprocess
import sys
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

CMAKE, COMPILER = sys.argv[1:3] if len(sys.argv) >= 3 else ("cmake", "c++")


def written_files(folder):
    times = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            times[os.path.relpath(path, folder)] = os.stat(path).st_mtime_ns
    return times


class SecondConfigureTest(unittest.TestCase):
    def configure(self, build, *options):
        subprocess.run([CMAKE, "-S", SOURCE, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DTARNWICK_BUILD_TESTS=OFF", *options],
                       env=dict(os.environ, CXX=COMPILER), check=True, capture_output=True, timeout=600)

    def test_the_second_configure_rewrites_only_cmakes_own_lists(self):
        with tempfile.TemporaryDirectory() as build:
            self.configure(build, "-DTARNWICK_BUILD_BENCHMARKS=ON", "-DTARNWICK_WARNINGS_AS_ERRORS=ON")
            first = written_files(build)
            self.configure(build)
            second = written_files(build)
            rewritten = {path for path, time in second.items() if first.get(path) != time}
            self.assertEqual(rewritten - REWRITTEN_EACH_TIME, set())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
