#!/usr/bin/env python3
"""Reads the thread sanitizer's report files of one test run and prints the reports that
concern the program: those where at least one of the two racing accesses is made by the
program's own code. Exits with 1 when a report is left, else 0.

Qt's libraries are not instrumented, so the order their mutexes and event queues give is not
seen. The program marks its own hand-overs through Qt (core/handover.h); what Qt does with
its own memory on the way is left out here:

- An access made inside Qt or the system is Qt talking to itself, even when the program's
  code called it: a frame in a module not built with the program (Qt, the system, a
  graphics driver), reached straight, through an interceptor such as malloc or memcpy, or
  through template code from a library's headers that the library called (Qt copying or
  destroying a queued argument). A report with only such accesses is left out. An access
  is the program's as soon as a frame of its own sources made it, straight or through an
  interceptor (its delete, also when the sanitizer's runtime is a library of its own) or
  header template code; a frame whose code the compiler merged from several places (a
  header's file without a line), or a frame of the program's module that was not
  symbolized, cannot tell, and the access counts as the program's.
- A queued call's event and the copies of its arguments are made by Qt in the sending
  thread and handed to the receiving thread under the event queue's lock. A report on that
  memory alone (the event, an argument's copy and what the copy allocated for itself),
  between Qt making it (allocating it, or constructing a copy: below QMetaType::create) and
  the receiving thread's delivery of the event (below QObject::event or an event filter, or
  destroying the copies after it), is left out. The program's marks cannot cover these: Qt
  makes them after the last program code the sending thread runs before posting. What a
  copy constructor does to any other memory is kept.
- Implicitly shared data (strings, byte arrays, Qt's containers) counts its references
  with atomics; those Qt takes and drops inside its libraries are not seen. A report of Qt
  freeing (or moving) such data after the program's atomic access to its count, of the program freeing
  it after an access made inside Qt, or of the program taking a reference to data Qt made
  in another thread, is left out.
- Memory that Qt allocated in a stack of its own alone (its network thread, say) and the
  program reads is handed over by Qt. A report between such an allocation and the
  program's access is left out.
- The arguments of a signal Qt emits are lent to the slot for the call. A report of Qt
  freeing memory, in another thread, that the program read in a slot Qt called directly
  is left out: the slot has returned, under Qt's unseen locks, before Qt lets go.

Where the memory was allocated or which thread was started where does not count otherwise.

    tsan-filter.py [--build <build folder>] <source folder> <report file>...

The build folder (else $KADREL_TSAN_BUILD, which the tests' CTest properties set) tells the
program's modules: a frame in an executable or library built there, or of a file in the
source folder, is the program's; any other module is Qt's or the system's, whatever its
name (Mesa's drivers are not named lib*.so). The sanitizer's runtime is an interceptor.
"""

import os
import re
import sys

# "#3 function file:line:column (module+0xoffset)"; function and file are "<null>" when
# unknown, the line is missing where the compiler merged code of several lines.
FRAME = re.compile(r"^\s+#\d+ (.*) (\S+?)(?::(\d+)(?::\d+)?)? \((\S+?)\+0x")
# The head line of a racing access ("Write of size 8 at ... by main thread:",
# "Previous atomic read of size 4 ...").
ACCESS = re.compile(r"^  (Previous )?(atomic )?(read|write)\b", re.IGNORECASE)
LOCATION = re.compile(r"^  Location is heap block\b")
# Where Qt delivers an event, a queued call among them, in the receiving thread, and
# destroys the copies of a queued call's arguments after it.
DELIVERY = {"QObject::event(QEvent*)", "QCoreApplicationPrivate::sendThroughObjectEventFilters(QObject*, QEvent*)",
            "QMetaType::destroy(int, void*)", "QMetaCallEvent::~QMetaCallEvent()"}
# Where Qt copies the arguments of a queued call in the sending thread.
COPY = {"QMetaType::create(int, void const*)", "QMetaType::construct(int, void*, void const*)"}
# The sanitizer's interceptors of freeing (realloc frees the block it moves).
FREE = re.compile(r"^(free|__interceptor_free|realloc|__interceptor_realloc|operator delete\b)")
# Implicitly shared data freed once its last reference is dropped.
SHARED_FREE = re.compile(r"^(QArrayData|QTypedArrayData<.*>|QListData|QMapDataBase|QHashData)::"
                         r"(deallocate|dispose|freeData|free_helper)\(")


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


class Access:
    def __init__(self, atomic, write):
        self.atomic = atomic
        self.write = write
        self.frames = []  # (function, file, module), innermost first
        self.merged = []  # per frame: a file without a line


def stacks(block):
    """The racing accesses, the current one first, and the frames of the allocation of the
    heap block raced on (None when the memory is not one)."""
    accesses = []
    allocation = None
    frames = None
    for line in block:
        m = ACCESS.match(line)
        if m:
            access = Access(bool(m.group(2)), m.group(3).lower() == "write")
            frames = access.frames
            accesses.append(access)
        elif LOCATION.match(line):
            frames = allocation = []
        elif line.startswith("  ") and not line.startswith("    "):
            frames = None
        elif frames is not None:
            m = FRAME.match(line)
            if m:
                frames.append((m.group(1), m.group(2), m.group(4)))
                if accesses and frames is accesses[-1].frames:
                    accesses[-1].merged.append(m.group(2) != "<null>" and m.group(3) is None)
    return accesses, allocation


# The sanitizer's own runtime: gcc's is a library of the system, clang's is linked into each
# executable (or a library of its own with -shared-libsan). Its frames are interceptors.
RUNTIME = re.compile(r"^(libtsan\.so|libclang_rt\.tsan)")
ELF_MAGIC = b"\x7fELF"


class Build:
    """What is the program's: the files of its source tree, and the executables and
    libraries of its build folder (the modules a report names by their file names)."""

    def __init__(self, source, folder):
        self.source = os.path.normpath(os.path.abspath(source))
        self.modules = set()
        for root, folders, files in os.walk(folder):
            # Object files and CMake's own probes, never loaded by a test.
            folders[:] = [f for f in folders if f != "CMakeFiles" and not f.startswith(".")]
            for name in files:
                if is_loadable(os.path.join(root, name)):
                    self.modules.add(name)

    def runtime(self, module):
        return bool(RUNTIME.match(os.path.basename(module)))

    def foreign(self, module):
        """A module of Qt or the system (any library or driver not built here). Frames name
        a module by its file name (a summary line by its path)."""
        return os.path.basename(module) not in self.modules and not self.runtime(module)


def is_loadable(path):
    """An ELF executable or shared library (not an object file or archive)."""
    try:
        with open(path, "rb") as f:
            head = f.read(18)
    except OSError:
        return False
    # e_type, little-endian: 2 an executable, 3 a shared object (also a position
    # independent executable).
    return len(head) == 18 and head[:4] == ELF_MAGIC and head[16] in (2, 3) and head[17] == 0


def is_ours(path, build):
    return path != "<null>" and os.path.normpath(path).startswith(build.source + os.sep)


def made_by_us(frames, build, merged=None):
    """The access is made by the program's code: its innermost frame that is neither an
    interceptor nor template code from a header outside the program is the program's, or
    a frame of merged code comes first (it may be the program's)."""
    for i, (function, path, module) in enumerate(frames):
        if is_ours(path, build):
            return True
        if build.runtime(module):
            continue  # an interceptor (the program's delete, say): the frame below called it
        if build.foreign(module):
            return False  # made inside Qt or the system
        if merged and merged[i]:
            return True
        if function == "<null>":
            return True  # the program's module, not symbolized: it may be the program's
        # An interceptor (no file) or a header's template: the frame below made the call.
    return True  # nothing tells: keep it


def made_by_us_access(access, build):
    return made_by_us(access.frames, build, access.merged)


def in_delivery(frames):
    return any(function in DELIVERY for function, _, _ in frames)


def copying(access):
    """The access is made while Qt copies a queued argument."""
    return any(function in COPY for function, _, _ in access.frames)


def queued_by_qt(access, other, allocation, build):
    """Qt making a queued call in the sending thread, and the memory is what it makes: the
    allocation of its event or of an argument's copy, or the copy's construction (also what
    the copy allocates for itself)."""
    if not allocation:
        # A report of freeing names no block: the receiving side frees what the copy made.
        return frees(other) and access.write and copying(access)
    if access.frames == allocation and not made_by_us(allocation, build):
        return True  # the event or a copy, allocated inside Qt
    if not any(function in COPY for function, _, _ in allocation):
        return False  # not made while Qt copied an argument
    return access.frames == allocation or (access.write and copying(access))


def frees(access):
    return bool(access.frames) and bool(FREE.match(access.frames[0][0]))


def counts(access):
    """An atomic access to the reference count of Qt's shared data, through Qt's headers."""
    return access.atomic and any(function.startswith("QtPrivate::RefCount::") for function, _, _ in access.frames)


def shared_data(current, previous, allocation, build):
    """A reference count that Qt takes or drops unseen, between two threads."""
    ours = made_by_us_access(current, build), made_by_us_access(previous, build)
    if frees(current) and not ours[0] and ours[1] and counts(previous):
        return True  # Qt dropped the last reference and frees
    if (frees(current) and ours[0] and not ours[1]
            and any(SHARED_FREE.match(function) for function, _, _ in current.frames)):
        return True  # the program dropped the last reference after Qt let go of its own
    return (ours[0] and counts(current) and allocation and previous.frames == allocation
            and not made_by_us(allocation, build))  # a reference to data Qt made


def made_by_qt_alone(access, allocation, build):
    """The access is the allocation of the block, in a stack without any of the program's
    frames."""
    return bool(allocation) and access.frames == allocation and not any(is_ours(path, build) for _, path, _ in allocation)


def called_by_qt(frames, build):
    """The program's code that made the access was called straight from Qt's (a slot of a
    signal Qt emits), not from a delivered event."""
    seen_ours = False
    for function, path, module in frames:
        if build.foreign(module):
            return seen_ours and function not in DELIVERY
        seen_ours = seen_ours or is_ours(path, build)
    return False


def lent_by_qt(current, previous, build):
    return (frees(current) and not made_by_us_access(current, build) and not previous.write
            and made_by_us_access(previous, build) and called_by_qt(previous.frames, build))


def concerns_us(block, build):
    accesses, allocation = stacks(block)
    if not accesses:  # not a race (a lock misuse, a signal handler): keep it
        return any(is_ours(m.group(2), build) for m in map(FRAME.match, block) if m)
    ours = [a for a in accesses if made_by_us_access(a, build)]
    if not ours:
        return False
    if len(accesses) == 2:
        first, second = accesses
        if (queued_by_qt(first, second, allocation, build) and in_delivery(second.frames)
                or queued_by_qt(second, first, allocation, build) and in_delivery(first.frames)):
            return False  # Qt's event or argument copy, delivered
        if shared_data(first, second, allocation, build) or lent_by_qt(first, second, build):
            return False
        if made_by_qt_alone(second, allocation, build):
            return False  # Qt's own data, handed over by Qt
    return True


def main(argv):
    args = argv[1:]
    folder = os.environ.get("KADREL_TSAN_BUILD", "")
    if args[:1] == ["--build"] and len(args) >= 2:
        folder, args = args[1], args[2:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    if not folder or not os.path.isdir(folder):
        # Without it every frame of the program would look like a library's.
        print(f"tsan-filter: no build folder to tell the program's modules by ({folder or 'none given'})",
              file=sys.stderr)
        return 2
    build = Build(args[0], folder)
    left = 0
    dropped = 0
    for name in args[1:]:
        try:
            with open(name, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for block in reports(text):
            if concerns_us(block, build):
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
