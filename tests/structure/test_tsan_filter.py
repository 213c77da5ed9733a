#!/usr/bin/env python3
"""tests/tsan-filter.py on hand-made report files (tsan-reports/), against a made-up build
folder: which modules are the program's, and which reports are kept."""

import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FILTER = os.path.join(HERE, "..", "tsan-filter.py")
REPORTS = os.path.join(HERE, "tsan-reports")
# The source folder the reports' file names are under.
SOURCE = "/src/kadrel"

spec = importlib.util.spec_from_file_location("tsan_filter", FILTER)
tsan_filter = importlib.util.module_from_spec(spec)
spec.loader.exec_module(tsan_filter)

# report file, kept, why
CASES = [
    ("mesa-driver.txt", False, "a graphics driver racing with Qt: not the program's, whatever the driver is named"),
    ("gcc-own-delete.txt", True, "the program's delete through gcc's runtime library"),
    ("clang-own-delete.txt", True, "the program's delete through clang's runtime linked in"),
    ("gcc-qt-append.txt", False, "Qt copying bytes through the runtime's memcpy, called from the program"),
    ("build-library.txt", True, "a library built with the program, not symbolized"),
    ("own-race.txt", True, "both accesses in the program's sources"),
    ("queued-argument.txt", False, "a queued call's argument copy, made by Qt and delivered"),
    ("shared-data.txt", False, "Qt frees a string after the program dropped its reference"),
]


def elf(path, kind):
    """A file with an ELF header of the given type (1 object, 2 executable, 3 shared)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x7fELF\x02\x01\x01" + bytes(9) + struct.pack("<HH", kind, 62) + bytes(44))


def make_build(folder):
    elf(os.path.join(folder, "tests", "core", "tst_worker"), 3)
    elf(os.path.join(folder, "tests", "support", "libkadrel_hook.so"), 3)
    elf(os.path.join(folder, "tools", "kadrel_tool"), 2)
    # Not loaded by a test: objects, archives, CMake's probes, other files.
    elf(os.path.join(folder, "core", "CMakeFiles", "kadrel_core.dir", "worker.cpp.o"), 1)
    elf(os.path.join(folder, "CMakeFiles", "3.25.1", "CompilerIdCXX", "a.out"), 3)
    elf(os.path.join(folder, "tests", "core", "moved.o"), 1)
    with open(os.path.join(folder, "core", "libkadrel_core.a"), "wb") as f:
        f.write(b"!<arch>\n")
    with open(os.path.join(folder, "swrast_dri.so"), "w") as f:
        f.write("not a library\n")


def read(name):
    with open(os.path.join(REPORTS, name), encoding="utf-8") as f:
        return f.read()


class TsanFilterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.folder = cls.temp.name
        make_build(cls.folder)
        cls.build = tsan_filter.Build(SOURCE, cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_modules_of_the_build(self):
        self.assertEqual(self.build.modules, {"tst_worker", "libkadrel_hook.so", "kadrel_tool"})
        self.assertFalse(self.build.foreign("tst_worker"))
        self.assertFalse(self.build.foreign("/src/kadrel/build/tests/core/tst_worker"))
        self.assertFalse(self.build.foreign("libtsan.so.2"))
        self.assertFalse(self.build.foreign("libclang_rt.tsan-x86_64.so"))
        for module in ("swrast_dri.so", "libQt5Core.so.5", "libc.so.6", "tst_other", "a.out"):
            self.assertTrue(self.build.foreign(module), module)

    def test_reports(self):
        for name, kept, why in CASES:
            with self.subTest(report=name):
                blocks = list(tsan_filter.reports(read(name)))
                self.assertEqual(len(blocks), 1)
                self.assertEqual(tsan_filter.concerns_us(blocks[0], self.build), kept, why)

    def run_filter(self, args, env=None):
        files = [os.path.join(REPORTS, name) for name, _, _ in CASES]
        environment = dict(os.environ)
        environment.pop("KADREL_TSAN_BUILD", None)
        environment.update(env or {})
        return subprocess.run([sys.executable, FILTER] + args + [SOURCE] + files, env=environment,
                              capture_output=True, text=True, timeout=60)

    def test_whole_run(self):
        kept = [name for name, keep, _ in CASES if keep]
        for how, args, env in (("--build", ["--build", self.folder], None),
                               ("environment", [], {"KADREL_TSAN_BUILD": self.folder})):
            with self.subTest(build_folder_from=how):
                run = self.run_filter(args, env)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stdout.count("WARNING: ThreadSanitizer:"), len(kept))
                for name in kept:
                    self.assertIn(read(name).splitlines()[1], run.stdout)
                self.assertIn(f"{len(kept)} report(s) in the program's code, {len(CASES) - len(kept)} inside Qt",
                              run.stderr)

    def test_nothing_kept(self):
        files = [os.path.join(REPORTS, name) for name, keep, _ in CASES if not keep]
        run = subprocess.run([sys.executable, FILTER, "--build", self.folder, SOURCE] + files,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "")

    def test_without_build_folder(self):
        # Every report would look like a library's and be left out: a failure instead.
        for args in ([], ["--build", os.path.join(self.folder, "none")]):
            with self.subTest(args=args):
                run = self.run_filter(args)
                self.assertEqual(run.returncode, 2)
                self.assertIn("no build folder", run.stderr)
                self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    unittest.main()
