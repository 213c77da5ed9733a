#!/usr/bin/env python3
"""Reads the thread sanitizer's report files of one test run and prints the reports that
concern the program: those with at least one frame in the project's own sources. Qt's
libraries are not instrumented, so the order their mutexes and event queues give is not
seen; a report whose every frame lies inside Qt or the system is Qt talking to itself and
is left out. Exits with 1 when a report is left, else 0.

    tsan-filter.py <source folder> <report file>...
"""

import os
import re
import sys

FRAME = re.compile(r"^\s+#\d+ .*? (\S+?):\d+(?::\d+)? \(")


def reports(text):
    """The WARNING blocks of a report file, each as a list of lines."""
    block = None
    for line in text.splitlines():
        if line.startswith("WARNING: ThreadSanitizer:"):
            block = [line]
        elif block is not None:
            if line.startswith("=================="):
                yield block
                block = None
            else:
                block.append(line)
    if block:
        yield block


def is_ours(path, source):
    return os.path.normpath(path).startswith(source + os.sep)


def concerns_us(block, source):
    for line in block:
        m = FRAME.match(line)
        if m and is_ours(m.group(1), source):
            return True
    return False


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    source = os.path.normpath(os.path.abspath(argv[1]))
    left = 0
    dropped = 0
    for name in argv[2:]:
        try:
            with open(name, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for block in reports(text):
            if concerns_us(block, source):
                left += 1
                print("==================")
                print("\n".join(block))
            else:
                dropped += 1
    if left or dropped:
        print(f"tsan-filter: {left} report(s) in the program's code, {dropped} inside Qt or the system left out",
              file=sys.stderr)
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
