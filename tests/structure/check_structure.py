#!/usr/bin/env python3
"""Checks three rules of the program's structure over its source tree.

1. Libraries depend one way. A source file includes only headers of its own library or
   of the libraries below it; inside the device link, protocol code includes no
   definition or worker header and definition code no worker header.
2. Nothing of the program's own C++ classes is reached by name in a string: no
   SIGNAL()/SLOT() connections, no QMetaObject::invokeMethod by method name and no
   indexOfSlot/indexOfSignal/indexOfMethod look-ups. Calls into QML items are by name by
   nature: mark such a call with a "// QML" comment on its line or the line before.
3. Libraries above the device link hear the serial worker through its relay
   (SerialWorkerRelay): they name none of the worker's signals. Qt 5 loses a slot object
   when a queued connection is cut while the emitting thread is inside the signal, and
   windows come and go while the worker emits.

Usage: check_structure.py SOURCE_DIR      checks the tree, exit status 1 on a violation
       check_structure.py --self-test     checks that each rule catches what it should
"""

import os
import re
import sys
import tempfile

# Library folders and their level: a library may include only from lower levels or from
# itself. Libraries on one level are independent of each other.
LEVELS = {
    "core": 0,
    "resources": 0,
    "telemetry": 1,
    "devicelink": 2,
    "shell": 3,
    "views": 4,
    "maps": 4,
    "devicetools": 4,
    "transmitter": 4,
    "app": 5,
}
# Sub-folders of the device link, lowest first.
DEVICELINK_LEVELS = {"protocol": 0, "definitions": 1, "worker": 2}

SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
STRING_CONNECT = re.compile(r"\b(SIGNAL|SLOT|QSIGNAL_CODE|QSLOT_CODE)\b\s*\(?")
NAME_LOOKUP = re.compile(r"\bindexOf(Slot|Signal|Method)\s*\(\s*\"")
# invokeMethod(target, "name", ...): the target may hold one level of parentheses.
INVOKE_BY_NAME = re.compile(r"\binvokeMethod\s*\(\s*(?:[^,;()]|\([^()]*\))*,\s*\"", re.S)
WORKER_HEADER = os.path.join("devicelink", "worker", "serialportwrapper.h")
WORKER_MEMBER = re.compile(r"&\s*SerialPortWrapper\s*::\s*(\w+)")
SIGNAL_DECLARATION = re.compile(r"^\s*void\s+(\w+)\s*\(", re.M)


def worker_signals(root):
    """Names declared in the serial worker's signals section."""
    try:
        with open(os.path.join(root, WORKER_HEADER), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return set()
    section = re.search(r"^signals:\s*$(.*?)^\s*(?:public|protected|private)\b", text, re.M | re.S)
    return set(SIGNAL_DECLARATION.findall(section.group(1))) if section else set()


def library_files(root):
    """(library, sub-folder or '', path) of every product source file."""
    for library in LEVELS:
        top = os.path.join(root, library)
        for folder, _, files in os.walk(top):
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    rel = os.path.relpath(folder, top)
                    sub = "" if rel == "." else rel.split(os.sep)[0]
                    yield library, sub, path


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def check(root):
    files = list(library_files(root))
    owner = {}
    for library, sub, path in files:
        if path.endswith(".h"):
            owner.setdefault(os.path.basename(path), (library, sub))

    signals = worker_signals(root)
    problems = []
    for library, sub, path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        shown = os.path.relpath(path, root)
        for match in INCLUDE.finditer(text):
            header = os.path.basename(match.group(1))
            if header not in owner:
                continue  # Qt's, generated (ui_*.h) or a test's
            other, other_sub = owner[header]
            where = "%s:%d" % (shown, line_of(text, match.start()))
            if other != library:
                if LEVELS[other] >= LEVELS[library]:
                    problems.append("%s: %s includes %s of %s, which is not below it"
                                    % (where, library, header, other))
            elif library == "devicelink" and sub in DEVICELINK_LEVELS and other_sub in DEVICELINK_LEVELS:
                if DEVICELINK_LEVELS[other_sub] > DEVICELINK_LEVELS[sub]:
                    problems.append("%s: devicelink/%s includes %s of devicelink/%s"
                                    % (where, sub, header, other_sub))

        lines = text.split("\n")

        def marked(line_number):
            for n in (line_number - 1, line_number - 2):
                if 0 <= n < len(lines) and "// QML" in lines[n]:
                    return True
            return False

        for pattern, what in ((STRING_CONNECT, "connects by a signal or slot name in a string"),
                              (NAME_LOOKUP, "looks a method up by its name"),
                              (INVOKE_BY_NAME, "invokes a method by its name")):
            for match in pattern.finditer(text):
                number = line_of(text, match.start())
                stripped = lines[number - 1].lstrip()
                if stripped.startswith("//") or stripped.startswith("*"):
                    continue
                if pattern is INVOKE_BY_NAME and marked(number):
                    continue
                problems.append("%s:%d: %s" % (shown, number, what))
        if LEVELS[library] > LEVELS["devicelink"]:
            for match in WORKER_MEMBER.finditer(text):
                if match.group(1) in signals:
                    problems.append("%s:%d: names the serial worker's signal %s (connect to its relay)"
                                    % (shown, line_of(text, match.start()), match.group(1)))
    return problems


def self_test():
    cases = [
        # (file, content, expected number of problems)
        ("core/a.h", '#include "b.h"\n', 1),                       # core includes telemetry
        ("telemetry/b.h", '#include "a.h"\n', 0),                  # telemetry includes core
        ("views/v.h", '#include "m.h"\n', 1),                      # views includes maps
        ("maps/m.h", "", 0),
        ("devicelink/protocol/p.h", '#include "w.h"\n', 1),        # protocol includes worker
        ("devicelink/worker/w.h", '#include "p.h"\n', 0),
        ("shell/s.cpp", "connect(a, SIGNAL(x()), b, SLOT(y()));\n", 2),
        ("shell/t.cpp", 'QMetaObject::invokeMethod(worker, "resetDevices");\n', 1),
        ("shell/u.cpp", 'QMetaObject::invokeMethod(\n    root(), "x", Qt::QueuedConnection);\n', 1),
        ("shell/q.cpp", '// QML\nQMetaObject::invokeMethod(root, "show");\n', 0),
        ("shell/r.cpp", 'QMetaObject::invokeMethod(worker, [] {}, Qt::QueuedConnection);\n', 0),
        ("shell/i.cpp", 'int i = o->metaObject()->indexOfSlot("x()");\n', 1),
        ("shell/c.cpp", "// SIGNAL(x) in a comment\n", 0),
        ("devicelink/worker/serialportwrapper.h",
         "class SerialPortWrapper {\nsignals:\n    void error();\npublic slots:\n    void start();\n};\n", 0),
        ("views/w.cpp", "connect(worker, &SerialPortWrapper::error, this, &W::f);\n", 1),
        ("views/x.cpp", "queueCall(worker, &SerialPortWrapper::start);\n", 0),
        ("devicelink/worker/y.cpp", "connect(this, &SerialPortWrapper::error, this, &Y::f);\n", 0),
    ]
    failed = 0
    for name, content, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for other, other_content, _ in cases:
                if other.endswith(".h"):
                    path = os.path.join(root, other)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    # The worker's header is what the signal rule reads: always there.
                    kept = other == name or other == WORKER_HEADER.replace(os.sep, "/")
                    with open(path, "w") as f:
                        f.write(other_content if kept else "")
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(content)
            found = [p for p in check(root) if p.startswith(name)]
            if len(found) != expected:
                failed += 1
                print("self-test %s: expected %d problems, found %s" % (name, expected, found))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
