#!/usr/bin/env python3
"""Checks the program's translation catalogues (translations/ZEVIKadrel_<code>.ts).

1. Each catalogue holds exactly the texts the sources have now: lupdate extracts them
   afresh into a temporary catalogue and the two are compared (context, text, comment).
   A difference means scripts/update-translations.sh was not run after a change.
2. Every entry is translated: no unfinished, obsolete or empty translation, and every
   plural form filled.
3. A translation keeps the place markers of its text (%1 ... %99, %n, %L1): none dropped,
   none added.
4. Where the text has a keyboard accelerator ('&' before a letter or digit; "&&" and
   HTML entities such as "&lt;" are none), the translation has exactly one as well.
5. The help pages the catalogues name (the translations of "index-en.html" and
   "changelog-en.html") exist among the help page sources.

Usage: check_translations.py SOURCE_DIR LUPDATE   checks, exit status 1 on a fault
       check_translations.py --self-test          checks that each rule catches its fault
"""

import collections
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MARKER = re.compile(r"%L?(?:n|\d{1,2})")
# An accelerator: '&' before a letter or digit, which is not "&&" and not an entity.
ENTITY = re.compile(r"&(?:[A-Za-z]+|#\d+|#x[0-9A-Fa-f]+);")
ACCELERATOR = re.compile(r"(?<!&)&(?!&)(?=\w)")
HELP_PAGES = ("index-en.html", "changelog-en.html")
EXTENSIONS = "cpp,h,ui,qml,js"


def folders(root):
    """The source folders scripts/update-translations.sh scans: one list for both."""
    with open(os.path.join(root, "scripts", "update-translations.sh"), encoding="utf-8") as f:
        match = re.search(r"^folders=\(([^)]*)\)", f.read(), re.M)
    if not match:
        raise SystemExit("update-translations.sh: no folders=(...) line")
    return match.group(1).split()


def accelerators(text):
    return len(ACCELERATOR.findall(ENTITY.sub("", text)))


def markers(text):
    return collections.Counter(MARKER.findall(text))


def messages(path):
    """{(context, source, comment): (numerus, translation element)} of a catalogue."""
    entries = {}
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            key = (name, message.findtext("source", ""), message.findtext("comment", ""))
            entries[key] = (message.get("numerus") == "yes", message.find("translation"))
    return entries


def check_entry(key, numerus, translation):
    """The faults of one entry, as text."""
    context, source, _ = key
    where = "%s: %r" % (context, source[:70])
    if translation is None:
        return ["%s: no translation element" % where]
    kind = translation.get("type", "")
    if kind in ("unfinished", "obsolete", "vanished"):
        return ["%s: %s" % (where, kind)]
    texts = [f.text or "" for f in translation.iter("numerusform")] if numerus else [translation.text or ""]
    if not texts or any(not t.strip() for t in texts):
        return ["%s: empty translation" % where]
    faults = []
    for text in texts:
        if markers(text) != markers(source):
            faults.append("%s: place markers %s in the text, %s in %r"
                          % (where, sorted(markers(source).elements()), sorted(markers(text).elements()), text[:70]))
        if accelerators(source) and accelerators(text) != 1:
            faults.append("%s: the accelerator is lost or doubled in %r" % (where, text[:70]))
    return faults


def check_catalogue(path, expected, help_dir):
    faults = []
    shown = os.path.basename(path)
    entries = messages(path)
    for key in sorted(set(expected) - set(entries)):
        faults.append("%s: missing %s: %r (run scripts/update-translations.sh)" % (shown, key[0], key[1][:70]))
    for key in sorted(set(entries) - set(expected)):
        faults.append("%s: no longer in the sources %s: %r (run scripts/update-translations.sh)"
                      % (shown, key[0], key[1][:70]))
    for key, (numerus, translation) in sorted(entries.items()):
        if key in expected:
            faults.extend("%s: %s" % (shown, f) for f in check_entry(key, numerus, translation))
            if help_dir and key[1] in HELP_PAGES and translation is not None and translation.text:
                page = translation.text.strip()
                if os.path.basename(page) != page or not os.path.isfile(os.path.join(help_dir, page)):
                    faults.append("%s: the help page %r is not in %s" % (shown, page, help_dir))
    return faults


def extract(root, lupdate, target):
    """The texts of the sources now, extracted by lupdate into a temporary catalogue."""
    subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", "-source-language", "en",
                    "-target-language", "cs", "-extensions", EXTENSIONS] + folders(root) + ["-ts", target],
                   cwd=root, check=True)
    return messages(target)


def check(root, lupdate):
    catalogues = sorted(os.path.join(root, "translations", n) for n in os.listdir(os.path.join(root, "translations"))
                        if re.match(r"ZEVIKadrel_\w+\.ts$", n))
    if not catalogues:
        return ["no catalogues in translations/"]
    with tempfile.TemporaryDirectory() as folder:
        expected = extract(root, lupdate, os.path.join(folder, "fresh.ts"))
    faults = []
    help_dir = os.path.join(root, "resources", "help")
    for path in catalogues:
        faults.extend(check_catalogue(path, expected, help_dir))
    return faults


def self_test():
    """Each rule on a small catalogue with one fault."""
    good = ("Close", "Zavřít")
    cases = [
        ("translated", [("Open", "Otevřít")], 0),
        ("unfinished", [("Open", None)], 1),
        ("empty", [("Open", "")], 1),
        ("marker dropped", [("File %1", "Soubor")], 1),
        ("marker added", [("File", "Soubor %1")], 1),
        ("marker changed", [("%1 of %2", "%1 z %1")], 1),
        ("markers reordered", [("%1 of %2", "%2: %1")], 0),
        ("accelerator lost", [("&Open", "Otevřít")], 1),
        ("accelerator doubled", [("&Open", "&Ote&vřít")], 1),
        ("accelerator kept", [("&Open", "&Otevřít")], 0),
        ("ampersand and entity are no accelerators", [("Select & open &lt;b&gt;", "Vybrat a otevřít")], 0),
        ("double ampersand is none", [("A&&B", "A a B")], 0),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, entries, count in cases:
            path = os.path.join(folder, "t.ts")
            body = ""
            for source, text in entries + [good]:
                esc = lambda s: s.replace("&", "&amp;").replace("<", "&lt;")
                if text is None:
                    tr = '<translation type="unfinished"></translation>'
                else:
                    tr = "<translation>%s</translation>" % esc(text)
                body += "<message><source>%s</source>%s</message>" % (esc(source), tr)
            with open(path, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0"?><TS version="2.1"><context><name>C</name>%s</context></TS>' % body)
            expected = messages(path)
            found = check_catalogue(path, expected, None)
            if len(found) != count:
                failures.append("%s: %d faults, expected %d: %s" % (name, len(found), count, found))
            # A text the sources no longer have, and one they have and the catalogue not.
            extra = dict(expected)
            del extra[("C", entries[0][0], "")]
            if len(check_catalogue(path, extra, None)) != 1:
                failures.append("%s: an entry the sources do not have was not reported" % name)
            extra[("C", "New text", "")] = (False, None)
            if not any("missing" in f for f in check_catalogue(path, extra, None)):
                failures.append("%s: a missing entry was not reported" % name)
        # Plural forms: each is checked.
        path = os.path.join(folder, "n.ts")
        with open(path, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0"?><TS version="2.1"><context><name>C</name>'
                    '<message numerus="yes"><source>%n logs</source><translation>'
                    "<numerusform>%n záznam</numerusform><numerusform>záznamy</numerusform>"
                    "<numerusform></numerusform></translation></message></context></TS>")
        if not check_catalogue(path, messages(path), None):
            failures.append("plural forms: a form without %n or an empty form was not reported")
    for line in failures:
        print("self-test:", line)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    faults = check(os.path.abspath(argv[1]), argv[2])
    for line in faults:
        print(line)
    if faults:
        print("%d fault(s) in the translation catalogues" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
