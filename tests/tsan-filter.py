#!/usr/bin/env python3
"""Reads the thread sanitizer's report files of one test run and prints the reports that
concern the program: those where at least one of the two racing accesses is made by the
program's own code. Qt's libraries are not instrumented, so the order their mutexes and
event queues give is not seen; an access made inside Qt or the system (a frame in a shared
library, reached straight or through an interceptor such as malloc or memcpy) is Qt talking
to itself, even when the program's code called it, and a report with only such accesses is
left out. Where the memory was allocated or which thread was started where does not count.
Exits with 1 when a report is left, else 0.

    tsan-filter.py <source folder> <report file>...
"""

import os
import re
import sys

# "#3 function file:line:column (module+0xoffset)"; file is "<null>" when unknown.
FRAME = re.compile(r"^\s+#\d+ .*? (\S+?)(?::\d+(?::\d+)?)? \((\S+?)\+0x")
# The head line of a racing access ("Write of size 8 at ... by main thread:",
# "Previous atomic read of size 4 ...").
ACCESS = re.compile(r"^  (Previous )?(atomic )?(read|write)\b", re.IGNORECASE)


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


def access_stacks(block):
    """The frames (file, module) of each racing access; other stacks are left out."""
    stacks = []
    frames = None
    for line in block:
        if ACCESS.match(line):
            frames = []
            stacks.append(frames)
        elif line.startswith("  ") and not line.startswith("    "):
            frames = None
        elif frames is not None:
            m = FRAME.match(line)
            if m:
                frames.append((m.group(1), m.group(2)))
    return stacks


def is_library(module):
    return module.startswith("lib") and ".so" in module


def is_ours(path, source):
    return os.path.normpath(path).startswith(source + os.sep)


def made_by_us(frames, source):
    """The access is made in instrumented code of a stack that passes through our sources."""
    for path, module in frames:
        if is_library(module):
            return False  # made inside Qt or the system
        if path == "<null>":
            continue  # an interceptor: the frame below made the call
        return any(is_ours(p, source) for p, _ in frames)
    return False


def concerns_us(block, source):
    stacks = access_stacks(block)
    if not stacks:  # not a race (a lock misuse, a signal handler): keep it
        return any(is_ours(m.group(1), source) for m in map(FRAME.match, block) if m)
    return any(made_by_us(frames, source) for frames in stacks)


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
