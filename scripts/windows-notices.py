#!/usr/bin/env python3
"""The third-party notices of the Windows programs.

  windows-notices.py index QT_SOURCE CACHE
      Copies from an unpacked qt6-base source what the notices need into
      CACHE: every qt_attribution.json with the licence and copyright files
      it names, LICENSES/, and two indexes of the source tree (sources.txt:
      every file under src/; includes.txt: "file<TAB>included name" for every
      #include line under src/). The caller adds debian-source-version.

  windows-notices.py generate --output FILE --version V
                     --mingw-copyright FILE --mingw-version DEBIAN-VERSION
                     --gcc-copyright FILE --gcc-version DEBIAN-VERSION
                     --map PROGRAM.exe=MAP [--map PROGRAM.exe=MAP...]
                     [--qt-notices CACHE] [--scanner PROGRAM]
                     [--components FILE]
      Writes THIRD-PARTY-NOTICES.txt for the programs whose linker maps are
      given: Qt's modules and plugins in them, each piece of third-party code
      inside Qt that they link (from qtattributionsscanner's reading of the
      attribution files in CACHE, kept when a linked object is built from one
      of its files or includes one), the MinGW-w64 runtime and the GCC
      runtime libraries, the LGPL-3.0 and GPL-3.0 texts, the Qt source and
      how to relink. The output depends only on its inputs: no dates, no
      paths of the build machine, a fixed order; UTF-8 with a byte-order
      mark and Windows line ends. The options on the first four lines are
      required; --qt-notices too when a program links Qt (--scanner:
      qtattributionsscanner from PATH unless given). --components also
      writes the list of linked components to FILE.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import textwrap

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
CONDITION_RE = re.compile(r'^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)')
# Platforms other than Windows, as Qt's sources test for them.
OTHER_OS_RE = re.compile(r'\b(Q_OS_(DARWIN|MACOS|MAC|APPLE|IOS|TVOS|WATCHOS|UNIX|LINUX|ANDROID|WASM|'
                         r'QNX|VXWORKS|INTEGRITY|HAIKU|SOLARIS|FREEBSD|NETBSD|OPENBSD)|__APPLE__)\b')
WINDOWS_RE = re.compile(r'\bQ_OS_WIN(32|64)?\b')
# The repairer's archive: a program that links it holds data from Unihan.
REPAIR_ARCHIVE = 'libdurerur_repair.a'
MEMBER_RE = re.compile(r'([^\s()]+\.a)\(([^()\s]+)\)')
LOAD_RE = re.compile(r'^LOAD (\S+\.(?:o|obj))$', re.MULTILINE)
SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp', '.inc')

# Attribution entries whose code reaches a program without any Qt source
# including one of their files: generated or embedded from them.
GENERATED_FROM = {
    # qbrush.cpp includes webgradients.cpp, generated from webgradients.css.
    'webgradients': ['src/gui/painting/webgradients.cpp'],
}
EMBEDDED_AS = {
    # The sRGB profile is a resource of Qt GUI's PDF writer.
    'icc-sRGB-color-profile': 'qrc_qpdf.cpp',
}


def fail(message):
    sys.exit(f'windows-notices: {message}')


def attribution_entries(path):
    with open(path, encoding='utf-8') as f:
        data = json.load(f, strict=False)
    return data if isinstance(data, list) else [data]


def other_os_only(condition, negated):
    """Whether code under this #if condition (or its #else, NEGATED) is for
    other platforms only: a plain test for another platform, or a negated
    test for Windows."""
    condition = condition.split('//')[0].split('/*')[0]
    other = OTHER_OS_RE.search(condition) and '!' not in condition and '||' not in condition
    windows = WINDOWS_RE.search(condition) and '&&' not in condition and '||' not in condition
    windows_negated = windows and '!' in condition
    if negated:
        return bool(windows and not windows_negated)
    return bool(other or windows_negated)


def windows_includes(lines):
    """The names a source file includes, leaving out the #include lines that
    only other platforms compile."""
    stack = []
    for line in lines:
        match = CONDITION_RE.match(line)
        if match:
            kind, rest = match.groups()
            if kind in ('if', 'ifdef', 'ifndef'):
                condition = rest if kind == 'if' else (
                    f'defined({rest.strip()})' if kind == 'ifdef' else f'!defined({rest.strip()})')
                stack.append([condition, False])
            elif stack and kind == 'elif':
                stack[-1] = [rest, False]
            elif stack and kind == 'else':
                stack[-1][1] = True
            elif stack and kind == 'endif':
                stack.pop()
            continue
        match = INCLUDE_RE.match(line)
        if match and not any(other_os_only(c, n) for c, n in stack):
            yield match.group(1)


def index(source, cache):
    files = set()
    for top, dirs, names in os.walk(source):
        dirs.sort()
        for name in names:
            if name != 'qt_attribution.json':
                continue
            json_path = os.path.join(top, name)
            folder = os.path.relpath(top, source)
            files.add(os.path.join(folder, name))
            for entry in attribution_entries(json_path):
                named = []
                for key in ('LicenseFile', 'CopyrightFile'):
                    if entry.get(key):
                        named.append(entry[key])
                named.extend(entry.get('LicenseFiles', []))
                for file in named:
                    files.add(os.path.normpath(os.path.join(folder, file)))
    for name in os.listdir(os.path.join(source, 'LICENSES')):
        files.add(os.path.join('LICENSES', name))
    for file in sorted(files):
        target = os.path.join(cache, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(source, file), target)

    sources = []
    includes = []
    for top, dirs, names in os.walk(os.path.join(source, 'src')):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(top, name), source)
            sources.append(path)
            if name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(source, path), encoding='utf-8', errors='replace') as f:
                    for included in windows_includes(f):
                        includes.append(f'{path}\t{included}')
    with open(os.path.join(cache, 'sources.txt'), 'w', encoding='utf-8') as f:
        f.write(''.join(p + '\n' for p in sources))
    with open(os.path.join(cache, 'includes.txt'), 'w', encoding='utf-8') as f:
        f.write(''.join(line + '\n' for line in includes))


class LinkMap:
    """What one GNU ld map says was linked: archive members and objects."""

    def __init__(self, path):
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        self.members = set(MEMBER_RE.findall(text))
        self.objects = set(LOAD_RE.findall(text))

    def archives(self):
        return {archive for archive, _ in self.members}


def object_source_name(member):
    """qpnghandler.cpp.obj -> qpnghandler.cpp"""
    for suffix in ('.obj', '.o'):
        if member.endswith(suffix):
            return member[:-len(suffix)]
    return member


class QtSource:
    def __init__(self, cache):
        self.cache = cache
        with open(os.path.join(cache, 'sources.txt'), encoding='utf-8') as f:
            self.sources = [line.rstrip('\n') for line in f]
        self.by_name = {}
        for path in self.sources:
            self.by_name.setdefault(os.path.basename(path), []).append(path)
        self.known = set(self.sources)
        self.includes = {}
        with open(os.path.join(cache, 'includes.txt'), encoding='utf-8') as f:
            for line in f:
                file, included = line.rstrip('\n').split('\t', 1)
                self.includes.setdefault(file, []).append(included)

    def resolve(self, file, included):
        """The source files an #include line in FILE may mean."""
        near = os.path.normpath(os.path.join(os.path.dirname(file), included))
        if near in self.known:
            return [near]
        return [p for p in self.by_name.get(os.path.basename(included), [])
                if p.endswith('/' + included) or '/' not in included]


def linked_qt_files(qt, names, covered_any):
    """The Qt source files compiled into the linked objects NAMES, with the
    files they include directly, and (through included third-party files)
    what those include in turn."""
    linked = set()
    for name in names:
        linked.update(qt.by_name.get(name, []))
    seen = set(linked)
    todo = sorted(linked)
    while todo:
        file = todo.pop()
        for included in qt.includes.get(file, []):
            for path in qt.resolve(file, included):
                if path in seen:
                    continue
                seen.add(path)
                if covered_any(path):
                    todo.append(path)
    return seen


def crlf(text):
    return text.replace('\r\n', '\n').replace('\n', '\r\n')


def read_text(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read().replace('\r\n', '\n').strip('\n') + '\n'


def heading(text, underline='='):
    return f'{text}\n{underline * len(text)}\n\n'


def dep5_paragraphs(path):
    with open(path, encoding='utf-8') as f:
        blocks = re.split(r'\n\s*\n', f.read())
    paragraphs = []
    for block in blocks:
        fields = {}
        key = None
        for line in block.split('\n'):
            if not line.strip():
                continue
            if line[0] in ' \t' and key:
                fields[key] += '\n' + line
            else:
                key, _, value = line.partition(':')
                fields[key] = value.strip()
        if fields:
            paragraphs.append(fields)
    return paragraphs


def dep5_body(value):
    """A DEP-5 field's continuation lines as plain text."""
    lines = value.split('\n')[1:]
    out = []
    for line in lines:
        line = line[1:] if line.startswith(' ') else line.lstrip('\t')
        out.append('' if line.strip() == '.' else line)
    return '\n'.join(out)


def mingw_notices(path):
    """The copyright and licence paragraphs of the MinGW-w64 runtime (the CRT
    and winpthreads) from Debian's copyright file, in its order."""
    paragraphs = dep5_paragraphs(path)
    licences = {}
    for p in paragraphs:
        if 'License' in p and 'Files' not in p:
            licences[p['License'].split('\n')[0]] = dep5_body(p['License'])
    out = []
    used = []
    for p in paragraphs:
        if 'Files' not in p:
            continue
        patterns = p['Files'].split()
        wanted = [f for f in patterns
                  if f == '*' or f.startswith('mingw-w64-crt/')
                  or (f.startswith('mingw-w64-libraries/winpthreads/')
                      and not f.startswith('mingw-w64-libraries/winpthreads/tests'))]
        if not wanted:
            continue
        name = p['License'].split('\n')[0]
        out.append(textwrap.fill('Files: ' + ' '.join(wanted), width=76,
                                 subsequent_indent='       ', break_on_hyphens=False) + '\n')
        holders = [h.strip() for h in p.get('Copyright', '').split('\n') if h.strip()]
        out.append('Copyright: ' + '\n           '.join(holders) + '\n')
        out.append('License: ' + name + '\n')
        body = dep5_body(p['License'])
        if body:
            out.append('\n' + body + '\n')
        else:
            for part in re.split(r'\s+(?:and|or)\s+', name):
                if part not in licences:
                    fail(f'no text of the licence {part} in {path}')
                if part not in used:
                    used.append(part)
        out.append('\n')
    for name in used:
        out.append(f'License {name}:\n\n{licences[name]}\n\n')
    if not out:
        fail(f'no MinGW-w64 runtime paragraphs in {path}')
    return ''.join(out)


def gcc_runtime_exception(path):
    text = read_text(path)
    start = text.find('GCC RUNTIME LIBRARY EXCEPTION')
    end_mark = 'requirements of the license of GCC.'
    end = text.find(end_mark, start)
    if start < 0 or end < 0:
        fail(f'no GCC Runtime Library Exception in {path}')
    return text[start:end + len(end_mark)] + '\n'


def covered_files_test(entry, qt):
    """A test whether a source file is one of the entry's files."""
    path = entry['Path']
    files = [f for f in re.split(r'[\s,]+', entry.get('Files', '')) if f]
    if files:
        wanted = {os.path.normpath(os.path.join(path, f)) for f in files}
        return lambda p: p in wanted
    if path in qt.known:
        return lambda p: p == path
    return lambda p: p.startswith(path + '/')


class Linked:
    """What the programs link: Qt's modules and plugins (qt_archives: name
    to the programs that link it) and the third-party parts of Qt among them
    (entries: qtattributionsscanner's entries, each with the set of its
    programs), with the Qt source they come from; and the programs that link
    the repairer (repair_programs), whose table comes from Unihan."""

    def __init__(self, programs):
        self.programs = programs
        self.repair_programs = []
        self.qt_archives = {}
        self.entries = []
        self.qt_source_version = self.qt_version = ''
        self.qt_notices = ''

    @property
    def uses_qt(self):
        return bool(self.qt_archives)


def qt_archives_of(maps):
    """Qt's modules and plugins in the linker maps, each with the programs
    that link it."""
    qt_archives = {}
    for program, link in sorted(maps.items()):
        for archive in sorted(link.archives()):
            name = os.path.basename(archive)
            if re.fullmatch(r'libQt6\w+\.a', name) and 'Bundled' not in name:
                qt_archives.setdefault(name[3:-2], set()).add(program)
            elif re.fullmatch(r'libq\w+\.a', name) and '/plugins/' in archive:
                plugin = archive.split('/plugins/')[1].split('/')[0]
                qt_archives.setdefault(f'{name[3:-2]} ({plugin} plugin)', set()).add(program)
    return qt_archives


def third_party_in_qt(maps, qt, scanner, qt_notices):
    """The attribution entries of the Qt source whose code the programs
    link, sorted by id, each with the set of its programs; paths in them
    relative to the QT_NOTICES folder."""
    result = subprocess.run([scanner, '--output-format', 'json', '--silent', qt_notices],
                            check=True, stdout=subprocess.PIPE)
    scanned = json.loads(result.stdout)
    cache = os.path.abspath(qt_notices)

    def relative(p):
        return os.path.relpath(os.path.normpath(p), cache) if p else ''

    for entry in scanned:
        entry['Path'] = relative(entry['Path'])
        for key in ('LicenseFile', 'CopyrightFile'):
            entry[key] = relative(entry.get(key, ''))
        entry['LicenseFiles'] = [relative(p) for p in entry.get('LicenseFiles', [])]
    tests = {e['Id']: covered_files_test(e, qt) for e in scanned}

    def covered_any(p):
        return any(test(p) for test in tests.values())

    # Objects from Qt's archives and object folders, by source name.
    for program, link in sorted(maps.items()):
        names = {object_source_name(m) for a, m in link.members
                 if '/qt-' in a or os.path.basename(a).startswith(('libQt6', 'libq'))}
        names |= {object_source_name(os.path.basename(o)) for o in link.objects
                  if '/objects-' in o}
        files = linked_qt_files(qt, names, covered_any)
        for entry in scanned:
            test = tests[entry['Id']]
            hit = any(test(f) for f in files)
            hit = hit or any(f in files for f in GENERATED_FROM.get(entry['Id'], []))
            hit = hit or EMBEDDED_AS.get(entry['Id']) in names
            if hit:
                entry.setdefault('programs', set()).add(program)
    return sorted((e for e in scanned if e.get('programs')), key=lambda e: e['Id'].lower())


def linked_components(args):
    """The Linked of the programs whose maps --map names."""
    maps = {}
    for item in args.map:
        program, _, path = item.partition('=')
        maps[program] = LinkMap(path)
    linked = Linked(sorted(maps))
    linked.repair_programs = sorted(
        program for program, link in maps.items()
        if any(os.path.basename(archive) == REPAIR_ARCHIVE for archive in link.archives()))
    linked.qt_archives = qt_archives_of(maps)
    if not linked.uses_qt:
        return linked
    if not args.qt_notices:
        fail('the programs link Qt, but no --qt-notices folder was given')
    qt = QtSource(args.qt_notices)
    linked.qt_notices = args.qt_notices
    with open(os.path.join(args.qt_notices, 'debian-source-version'), encoding='utf-8') as f:
        linked.qt_source_version = f.read().strip()
    linked.qt_version = re.split(r'[+~-]', linked.qt_source_version)[0]
    linked.entries = third_party_in_qt(maps, qt, args.scanner, args.qt_notices)
    return linked


def qt_section(linked):
    out = ['Copyright (C) The Qt Company Ltd. and other contributors.\n'
           'Licence: GNU Lesser General Public License, version 3 (LGPL-3.0-only,\n'
           'section 5 below; it adds to the GPL-3.0 in section 6).\n\n']
    out.append('Linked statically:\n')
    for name, users in sorted(linked.qt_archives.items(), key=lambda i: i[0].lower()):
        out.append(f'  {name}  ({", ".join(sorted(users))})\n')
    version = linked.qt_source_version
    out.append(
        '\nThe source: exactly Debian\'s source package qt6-base, version\n'
        f'{version} (Debian 12 "bookworm"). On Debian 12 with deb-src\n'
        f'entries: apt-get source qt6-base={version}\n'
        'Debian keeps every version of its source packages in its snapshot\n'
        'archive. Durerur\'s source says how Qt was configured:\n'
        'scripts/build-qt-windows.sh.\n\n'
        'Relinking with a modified Qt: take Durerur\'s source of this version\n'
        '(from the web site named in README.txt) and, on Debian 12,\n'
        '  1. change scripts/build-qt-windows.sh so that it builds your modified\n'
        '     Qt (it builds Debian\'s qt6-base source with the options it lists and\n'
        '     installs the result in a cache folder of its own);\n'
        '  2. run "make windows": it builds that Qt, then links Durerur.exe against\n'
        '     it (build/windows-cross/bin/Durerur.exe); "make package-windows" makes\n'
        '     the zip and the setup program of it.\n'
        'The Durerur.exe so made replaces the one in this package.\n')
    return out


def third_party_in_qt_section(linked):
    cache = os.path.abspath(linked.qt_notices)
    out = ['Read from the qt_attribution.json files of the Qt source above; listed\n'
           'here is each part that the programs link.\n\n']
    texts = {}
    for entry in linked.entries:
        name = entry['Name'] + (f' {entry["Version"]}' if entry.get('Version') else '')
        out.append(heading(name, '-'))
        out.append(f'In: {", ".join(sorted(entry["programs"]))}\n')
        if entry.get('QtUsage'):
            out.append(f'Use in Qt: {entry["QtUsage"]}\n')
        if entry.get('Homepage'):
            out.append(f'Home page: {entry["Homepage"]}\n')
        licence = entry.get('License', '')
        if entry.get('LicenseId'):
            licence += f' ({entry["LicenseId"]})'
        out.append(f'Licence: {licence}\n\n')
        if entry.get('Copyright'):
            out.append(entry['Copyright'].strip('\n') + '\n\n')
        if entry.get('CopyrightFile'):
            out.append(read_text(os.path.join(cache, entry['CopyrightFile'])) + '\n')
        licence_files = [f for f in [entry.get('LicenseFile')] + entry['LicenseFiles'] if f]
        for file in licence_files:
            text = read_text(os.path.join(cache, file))
            if text in texts:
                out.append(f'The licence text is the one given above for {texts[text]}.\n\n')
            else:
                texts[text] = name
                out.append(text + '\n')
    return out


def mingw_section(args):
    return ['The MinGW-w64 C runtime start-up code and library (mingw-w64-crt) and\n'
            'its POSIX threads library (winpthreads), from Debian\'s\n'
            f'mingw-w64-x86-64-dev {args.mingw_version}. Their notices, from that package:\n\n',
            mingw_notices(args.mingw_copyright) + '\n']


def gcc_section(args):
    return ['libstdc++, libgcc and libgcc_eh of GCC, from Debian\'s g++-mingw-w64-x86-64\n'
            f'{args.gcc_version}, linked statically. Copyright (C) Free Software\n'
            'Foundation, Inc. Licence: GNU General Public License, version 3 or later\n'
            '(section 6 below), with the GCC Runtime Library Exception, version 3.1,\n'
            'under which Durerur\'s programs may be conveyed under terms of their own:\n\n',
            gcc_runtime_exception(args.gcc_copyright) + '\n']


def unihan_section(programs):
    """The notice of the counts of Chinese characters' use in the repairer's
    model of text, derived from Unihan by scripts/text-model.py, for the
    programs that link it."""
    owners = ' and '.join(f"{program}'s" for program in programs)
    paragraphs = [
        f'{owners} repair of garbled text (fix) holds a model of real text with '
        'counts for Chinese characters derived from the Unihan database (fields '
        'kFrequency, kHanyuPinlu and kGradeLevel) of Debian\'s unicode-data package, '
        'modified: reduced to four tiers per character, each tier a count.',
        'Copyright (c) 2022 Unicode, Inc. (Unicode 15.0.0). Distributed under the '
        'Terms of Use in https://www.unicode.org/copyright.html.',
        'Permission is hereby granted, free of charge, to any person obtaining a copy '
        'of the Unicode data files and any associated documentation (the "Data Files") '
        'or Unicode software and any associated documentation (the "Software") to deal '
        'in the Data Files or Software without restriction, including without limitation '
        'the rights to use, copy, modify, merge, publish, distribute, and/or sell copies '
        'of the Data Files or Software, and to permit persons to whom the Data Files or '
        'Software are furnished to do so, provided that (a) the above copyright '
        'notice(s) and this permission notice appear with all copies of the Data Files '
        'or Software, (b) both the above copyright notice(s) and this permission notice '
        'appear in associated documentation, and (c) there is clear notice in each '
        'modified Data File or in the Software as well as in the documentation '
        'associated with the Data File(s) or Software that the data or software has '
        'been modified.',
        'THE DATA FILES AND SOFTWARE ARE PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, '
        'EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF '
        'MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF THIRD '
        'PARTY RIGHTS. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR HOLDERS INCLUDED IN THIS '
        'NOTICE BE LIABLE FOR ANY CLAIM, OR ANY SPECIAL INDIRECT OR CONSEQUENTIAL DAMAGES, '
        'OR ANY DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER '
        'IN AN ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF OR '
        'IN CONNECTION WITH THE USE OR PERFORMANCE OF THE DATA FILES OR SOFTWARE.',
        'Except as contained in this notice, the name of a copyright holder shall not be '
        'used in advertising or otherwise to promote the sale, use or other dealings in '
        'these Data Files or Software without prior written authorization of the '
        'copyright holder.',
    ]
    return ['\n\n'.join(textwrap.fill(p, width=76) for p in paragraphs) + '\n\n']


def licence_section(linked, name):
    return [read_text(os.path.join(linked.qt_notices, 'LICENSES', name))]


def notices_text(linked, args):
    """THIRD-PARTY-NOTICES.txt's text for what the programs link: a title,
    the contents, then one numbered section each."""
    sections = []
    if linked.uses_qt:
        sections += [(f'Qt {linked.qt_version}', 'Qt', qt_section(linked)),
                     ('Third-party code inside Qt', None, third_party_in_qt_section(linked))]
    if linked.repair_programs:
        sections += [('Unicode character data (Unihan)', None, unihan_section(linked.repair_programs))]
    sections += [('MinGW-w64 runtime', None, mingw_section(args)),
                 ('GCC runtime libraries', None, gcc_section(args))]
    if linked.uses_qt:
        lgpl = licence_section(linked, 'LGPL-3.0-only.txt')
        lgpl[-1] += '\n'
        sections += [('GNU Lesser General Public License, version 3', None, lgpl),
                     ('GNU General Public License, version 3', None,
                      licence_section(linked, 'GPL-3.0-only.txt'))]

    out = [heading(f'Third-party software in Durerur {args.version} for Windows')]
    programs = linked.programs
    out.append(textwrap.fill(
        f'{" and ".join(programs)} {"are" if len(programs) > 1 else "is"} Durerur\'s own code, '
        'under the MIT licence (LICENSE.txt), '
        'linked statically with the third-party code listed here. Each part keeps '
        'its own licence; their texts follow.', width=76) + '\n\n')
    out.append('Contents\n\n')
    for n, (title, short, _) in enumerate(sections, 1):
        out.append(f'  {n}. {short or title}\n')
    out.append('\n')
    for n, (title, _, body) in enumerate(sections, 1):
        out.append('\n' + heading(f'{n}. {title}'))
        out += body
    text = ''.join(out)
    return re.sub(r'\n{3,}', '\n\n', text).rstrip('\n') + '\n'


def write_components(path, linked):
    """The list of linked components: one line per Qt module or plugin, one
    per third-party part of Qt with its programs."""
    with open(path, 'w', encoding='utf-8') as f:
        for name in sorted(linked.qt_archives, key=str.lower):
            f.write(f'Qt {name}\n')
        for entry in linked.entries:
            f.write(f'{entry["Id"]}: {", ".join(sorted(entry["programs"]))}\n')


def generate(args):
    linked = linked_components(args)
    # UTF-8 with a byte-order mark, as README.txt, so that every Notepad
    # reads the names in it right.
    with open(args.output, 'w', encoding='utf-8-sig', newline='') as f:
        f.write(crlf(notices_text(linked, args)))
    if args.components:
        write_components(args.components, linked)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='command', required=True)
    p = sub.add_parser('index')
    p.add_argument('source')
    p.add_argument('cache')
    p = sub.add_parser('generate')
    p.add_argument('--output', required=True)
    p.add_argument('--components', help='also write the list of linked components here')
    p.add_argument('--version', required=True)
    p.add_argument('--qt-notices')
    p.add_argument('--scanner', default='qtattributionsscanner')
    p.add_argument('--mingw-copyright', required=True)
    p.add_argument('--mingw-version', required=True)
    p.add_argument('--gcc-copyright', required=True)
    p.add_argument('--gcc-version', required=True)
    p.add_argument('--map', action='append', required=True, help='PROGRAM=MAP')
    args = parser.parse_args()
    if args.command == 'index':
        index(args.source, args.cache)
    else:
        generate(args)


if __name__ == '__main__':
    main()
