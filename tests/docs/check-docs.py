#!/usr/bin/env python3
"""Checks the documentation against the source tree:

- every relative link and picture in README.md, README.zh-CN.md and
  docs/*.md names a file that exists, and a #fragment names a heading of
  that file (as GitHub makes anchors from headings);
- every `make TARGET` in their code (inline or in blocks) is a target of the
  Makefile;
- README.md and README.zh-CN.md link to each other and have the same
  sections in the same order: each `##` heading follows a
  `<!-- section: NAME -->` line, and the two lists of names are equal.

    tests/docs/check-docs.py [SOURCE_DIR]

Prints every fault and exits 1 when there is one.
"""

import re
import sys
import unicodedata
from pathlib import Path

READMES = ("README.md", "README.zh-CN.md")

FENCE = re.compile(r"^\s*(```|~~~)")
# [text](target) and ![alt](target), with an optional "title"; <img src=...>.
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
IMG_SRC = re.compile(r"<img\b[^>]*\bsrc=\"([^\"]+)\"", re.IGNORECASE)
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
SECTION = re.compile(r"^<!--\s*section:\s*([\w-]+)\s*-->\s*$")
INLINE_CODE = re.compile(r"(`+)(.+?)\1")
# `make` as a command: not part of cmake or of another word.
MAKE = re.compile(r"(?<![\w./-])make((?:[ \t]+[A-Za-z][\w-]*(?![\w=-]))+)")
TARGET = re.compile(r"^([A-Za-z][\w-]*(?:[ \t]+[A-Za-z][\w-]*)*)[ \t]*::?(?!=)")


def split_code(lines):
    """The file's prose lines (code blocks blanked) and its code text."""
    prose, code = [], []
    fenced = False
    for line in lines:
        if FENCE.match(line):
            fenced = not fenced
            prose.append("")
            continue
        # An indented block: four spaces after a blank line or another such line.
        indented = line.startswith("    ") and (not prose or prose[-1] == "" or prose[-1] is None)
        if fenced or indented:
            code.append(line)
            prose.append(None if indented else "")
            continue
        prose.append(line)
        code.extend(m.group(2) for m in INLINE_CODE.finditer(line))
    return ["" if line is None else line for line in prose], code


def anchor(text):
    """The anchor GitHub gives a heading: lower case, punctuation dropped,
    spaces made hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # links: their text
    text = text.replace("`", "").lower()
    kept = []
    for char in text:
        if char in " -_" or unicodedata.category(char)[0] in "LNM":
            kept.append("-" if char == " " else char)
    return "".join(kept)


def anchors(prose):
    seen = {}
    result = set()
    for line in prose:
        m = HEADING.match(line)
        if not m:
            continue
        base = anchor(m.group(2))
        n = seen.get(base, 0)
        seen[base] = n + 1
        result.add(base if n == 0 else f"{base}-{n}")
    return result


def makefile_targets(makefile):
    targets = set()
    for line in makefile.read_text(encoding="utf-8").splitlines():
        m = TARGET.match(line)
        if m and not line.startswith("\t"):
            targets.update(m.group(1).split())
    targets.discard("PHONY")
    return targets


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]).resolve()
    files = [root / name for name in READMES] + sorted((root / "docs").glob("*.md"))
    faults = []
    parsed = {}
    for path in files:
        if not path.is_file():
            faults.append(f"{path.relative_to(root)}: missing")
            continue
        parsed[path] = split_code(path.read_text(encoding="utf-8").splitlines())

    targets = makefile_targets(root / "Makefile")
    for path, (prose, code) in list(parsed.items()):
        name = path.relative_to(root)
        for number, line in enumerate(prose, 1):
            # Inline code is no link.
            text = INLINE_CODE.sub("", line)
            for target in LINK.findall(text) + IMG_SRC.findall(text):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE):
                    continue  # a URL or mailto:
                file_part, _, fragment = target.partition("#")
                linked = (path.parent / file_part).resolve() if file_part else path
                if not linked.exists():
                    faults.append(f"{name}:{number}: {target}: no such file")
                    continue
                if fragment and linked.suffix == ".md":
                    if linked not in parsed:
                        parsed[linked] = split_code(linked.read_text(encoding="utf-8").splitlines())
                    if fragment not in anchors(parsed[linked][0]):
                        faults.append(f"{name}:{number}: {target}: no such heading")
        missing = {}
        for snippet in code:
            # A shell comment is prose.
            for m in MAKE.finditer(re.sub(r"(^|\s)#.*", "", snippet)):
                for target in m.group(1).split():
                    if target not in targets:
                        missing.setdefault(target, None)
        faults += [f"{name}: `make {target}`: the Makefile has no such target" for target in missing]

    sections = {}
    for readme in READMES:
        path = root / readme
        if path not in parsed:
            continue
        prose = parsed[path][0]
        names = []
        for number, line in enumerate(prose, 1):
            m = HEADING.match(line)
            if m and len(m.group(1)) == 2:
                marker = SECTION.match(prose[number - 2]) if number > 1 else None
                if not marker:
                    faults.append(f"{readme}:{number}: heading '{m.group(2)}' does not follow a "
                                  "<!-- section: NAME --> line")
                    continue
                names.append(marker.group(1))
        sections[readme] = names
        other = READMES[1 - READMES.index(readme)]
        if not any(other in LINK.findall(line) for line in prose):
            faults.append(f"{readme}: no link to {other}")
    if len(sections) == 2:
        english, chinese = (sections[r] for r in READMES)
        if english != chinese:
            faults.append(f"{READMES[0]} and {READMES[1]} differ in their sections: "
                          f"{' '.join(english)} against {' '.join(chinese)}")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"{len(parsed)} files: links, pictures, make targets and README sections agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
