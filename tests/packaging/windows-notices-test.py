#!/usr/bin/env python3
"""Tests of scripts/windows-notices.py on small fixtures: which #include lines
count for Windows, which attribution entries a link map selects, and the
MinGW-w64 paragraphs with their licence texts.
  windows-notices-test.py [QTATTRIBUTIONSSCANNER]
Without the scanner (or when it is missing) the generate case is skipped."""

import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts',
                         'windows-notices.py')
module_spec = importlib.util.spec_from_file_location('notices', GENERATOR)
notices = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(notices)
SCANNER = sys.argv.pop(1) if len(sys.argv) > 1 else shutil.which('qtattributionsscanner')


class WindowsIncludes(unittest.TestCase):
    CASES = [
        # (source, names kept)
        ('#include "a.h"\n#include <b.h>\n', ['a.h', 'b.h']),
        ('#ifdef Q_OS_DARWIN\n#include "mac.h"\n#endif\n#include "all.h"\n', ['all.h']),
        ('#if defined(Q_OS_MACOS)\n#include "mac.h"\n#else\n#include "other.h"\n#endif\n', ['other.h']),
        ('#ifndef Q_OS_WIN\n#include "unix.h"\n#else\n#include "win.h"\n#endif\n', ['win.h']),
        ('#ifdef Q_OS_WIN\n#include "win.h"\n#else\n#include "unix.h"\n#endif\n', ['win.h']),
        ('#if defined(Q_OS_WIN) || defined(Q_OS_UNIX)\n#include "both.h"\n#endif\n', ['both.h']),
        ('#if QT_CONFIG(png)\n#include "png.h"\n#endif\n', ['png.h']),
        ('#ifdef Q_OS_UNIX\n#  if QT_CONFIG(x)\n#    include "deep.h"\n#  endif\n#endif\n#include "z.h"\n',
         ['z.h']),
        ('#if 0\n#elif defined(Q_OS_ANDROID)\n#include "android.h"\n#endif\n', []),
    ]

    def test_cases(self):
        for source, kept in self.CASES:
            with self.subTest(source=source):
                self.assertEqual(list(notices.windows_includes(source.splitlines(True))), kept)


MINGW_COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

Files: *
Copyright: 2009 the mingw-w64 project
License: ZPL-2.1
 The ZPL text.
 .
 Second paragraph.

Files: mingw-w64-headers/include/d3d9.h
Copyright: someone
License: LGPL-2.1+

Files: mingw-w64-crt/misc/getopt.c
Copyright: 2000 The NetBSD Foundation, Inc.
           2002 Todd C. Miller
License: BSD-2-clause-NetBSD and ISC

Files: mingw-w64-libraries/winpthreads/*
Copyright: 2011 mingw-w64 project
License: expat

Files: mingw-w64-libraries/winpthreads/tests_pthread/*
Copyright: 1998 John E. Bossom
License: LGPL-2+

License: BSD-2-clause-NetBSD
 The NetBSD text.

License: ISC
 The ISC text.

License: expat
 The expat text.

License: LGPL-2.1+
 The LGPL-2.1 text.
"""


class MingwNotices(unittest.TestCase):
    def test_runtime_paragraphs_with_their_licence_texts(self):
        with tempfile.NamedTemporaryFile('w', suffix='copyright', delete=False) as f:
            f.write(MINGW_COPYRIGHT)
        try:
            text = notices.mingw_notices(f.name)
        finally:
            os.unlink(f.name)
        self.assertIn('The ZPL text.\n\nSecond paragraph.', text)
        self.assertIn('Copyright: 2000 The NetBSD Foundation, Inc.\n           2002 Todd C. Miller', text)
        for wanted in ('License BSD-2-clause-NetBSD:', 'The ISC text.', 'The expat text.',
                       'mingw-w64-libraries/winpthreads/*'):
            self.assertIn(wanted, text)
        # Headers and the thread library's tests are no part of the programs.
        for unwanted in ('d3d9.h', 'LGPL', 'tests_pthread'):
            self.assertNotIn(unwanted, text)


@unittest.skipUnless(SCANNER and os.path.exists(SCANNER), 'no qtattributionsscanner')
class Generate(unittest.TestCase):
    """A Qt source of three parts: one compiled into a linked object, one only
    included by a linked object, one included only on macOS."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        source = os.path.join(self.dir, 'source')

        def write(path, text):
            path = os.path.join(source, path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)

        def part(folder, ident, files=''):
            write(f'{folder}/qt_attribution.json', json.dumps({
                'Id': ident, 'Name': ident.capitalize(), 'QDocModule': 'qtcore',
                'QtUsage': f'Used for {ident}.', 'License': 'MIT License', 'LicenseId': 'MIT',
                'LicenseFile': 'LICENSE', 'Copyright': f'Copyright {ident} authors', 'Files': files}))
            write(f'{folder}/LICENSE', f'The licence of {ident}.\n')

        part('src/3rdparty/compiled', 'compiled')
        write('src/3rdparty/compiled/compiled.c', 'int compiled;\n')
        part('src/3rdparty/included', 'included', 'included.cpp')
        write('src/3rdparty/included/included.cpp', 'int included;\n')
        part('src/3rdparty/macos', 'macos')
        write('src/3rdparty/macos/macos.h', 'int macos;\n')
        write('src/corelib/qthing.cpp', '#include "../3rdparty/included/included.cpp"\n'
              '#ifdef Q_OS_DARWIN\n#include "../3rdparty/macos/macos.h"\n#endif\n')
        write('LICENSES/LGPL-3.0-only.txt', 'LGPL TEXT\n')
        write('LICENSES/GPL-3.0-only.txt', 'GPL TEXT\n')
        self.cache = os.path.join(self.dir, 'cache')
        notices.index(source, self.cache)
        with open(os.path.join(self.cache, 'debian-source-version'), 'w') as f:
            f.write('6.4.2+dfsg-10\n')

        self.map = os.path.join(self.dir, 'Durerur.map')
        with open(self.map, 'w') as f:
            f.write('Archive member included to satisfy reference by file (symbol)\n\n'
                    '/q/qt-6.4.2-win64-x/lib/libQt6Core.a(qthing.cpp.obj)\n'
                    '                              main.cpp.obj (thing)\n'
                    '/q/qt-6.4.2-win64-x/lib/libQt6BundledCompiled.a(compiled.c.obj)\n'
                    '/q/qt-6.4.2-win64-x/plugins/platforms/libqwindows.a(qwindowsintegration.cpp.obj)\n')
        self.gcc = os.path.join(self.dir, 'gcc-copyright')
        with open(self.gcc, 'w') as f:
            f.write('GCC RUNTIME LIBRARY EXCEPTION\n\nThe exception.\n'
                    'requirements of the license of GCC.\n\nlibquadmath\n')
        self.mingw = os.path.join(self.dir, 'mingw-copyright')
        with open(self.mingw, 'w') as f:
            f.write(MINGW_COPYRIGHT)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def generate(self, *maps):
        """The notices and components for Durerur.map and the further
        PROGRAM=MAP items given."""
        output = os.path.join(self.dir, 'NOTICES.txt')
        components = os.path.join(self.dir, 'components.txt')
        subprocess.run([sys.executable, GENERATOR, 'generate',
                        '--output', output, '--components', components, '--version', '1.2',
                        '--qt-notices', self.cache, '--scanner', SCANNER,
                        '--mingw-copyright', self.mingw, '--mingw-version', '10',
                        '--gcc-copyright', self.gcc, '--gcc-version', '12',
                        '--map', f'Durerur.exe={self.map}',
                        *[arg for m in maps for arg in ('--map', m)]], check=True)
        with open(output, 'rb') as f:
            data = f.read()
        with open(components, encoding='utf-8') as f:
            return data, f.read().splitlines()

    def test_linked_parts_only(self):
        data, components = self.generate()
        self.assertEqual(components, ['Qt Qt6Core', 'Qt qwindows (platforms plugin)',
                                      'compiled: Durerur.exe', 'included: Durerur.exe'])
        text = data.decode('utf-8-sig')
        self.assertIn('The licence of included.', text)
        self.assertNotIn('macos', text.lower())
        self.assertIn('qt6-base, version\r\n6.4.2+dfsg-10', text)
        self.assertIn('LGPL TEXT', text)
        self.assertTrue(data.startswith(b'\xef\xbb\xbf'))
        self.assertNotIn(b'\n', data.replace(b'\r\n', b''))

    def test_unihan_notice_follows_the_linked_repairer(self):
        """The Unihan notice goes with the programs whose map shows the
        repairer's archive, whatever the programs are called."""
        def cli_map(name, archives):
            path = os.path.join(self.dir, name)
            with open(path, 'w') as f:
                f.write('Archive member included to satisfy reference by file (symbol)\n\n' +
                        ''.join(f'/b/{a}(x.cpp.obj)\n                              main.cpp.obj (x)\n'
                                for a in archives))
            return path
        without = cli_map('without.map', ['conversion/libdurerur_conversion.a'])
        data, _ = self.generate(f'durerur-cli.exe={without}')
        self.assertNotIn('Unihan', data.decode('utf-8-sig'))
        linking = cli_map('with.map', ['conversion/libdurerur_conversion.a', 'repair/libdurerur_repair.a'])
        data, _ = self.generate(f'tool.exe={linking}')
        text = data.decode('utf-8-sig')
        self.assertIn('Unicode character data (Unihan)', text)
        self.assertIn("tool.exe's repair of garbled text", text)
        self.assertNotIn("Durerur.exe's repair", text)

    def test_same_inputs_same_bytes(self):
        self.assertEqual(self.generate(), self.generate())


if __name__ == '__main__':
    unittest.main()
