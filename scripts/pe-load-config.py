#!/usr/bin/env python3
"""The load configuration of a 64-bit Windows image (PE32+): entry 10 of the
optional header's data directory, which points at the structure
_load_config_used (resources/windows/load_config.cpp); that structure's
DependentLoadFlags, 0x4E bytes into it, must be LOAD_LIBRARY_SEARCH_SYSTEM32
(0x800) so that the DLLs the program imports come from System32 only.

  pe-load-config.py NM PROGRAM.exe        point the entry at the structure
  pe-load-config.py --check PROGRAM.exe   exit status 1 unless the entry
                                          points at a structure with
                                          DependentLoadFlags 0x800
  pe-load-config.py --clear PROGRAM.exe   set the entry to zero (the image
                                          as it would be without one)

The first is the last step of every executable's link (cmake/windows-
programs.cmake): GNU ld 2.40 fills the entry for no symbol, so the structure
would be linked but never read by the loader. It runs on the image with its
symbols (NM is the MinGW-w64 nm that finds the structure's address); an
image whose entry already points there is left as it is. --check is
scripts/check-windows-imports.sh's test, --clear makes the copy without one
that scripts/planted-dll-wine.sh compares with. Where the image's checksum
is set (ld writes one), a change computes it again."""

import array
import os
import struct
import subprocess
import sys

LOAD_CONFIG_ENTRY = 10
DEPENDENT_LOAD_FLAGS_OFFSET = 0x4E
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800


class ImageError(Exception):
    pass


def pe_checksum(image, checksum_offset):
    """The PE checksum: 16-bit words summed with end-around carry (the
    checksum field counted as zero), plus the file's length."""
    data = bytearray(image)
    data[checksum_offset:checksum_offset + 4] = b'\0\0\0\0'
    if len(data) % 2:
        data.append(0)
    words = array.array('H')
    words.frombytes(bytes(data))
    if sys.byteorder != 'little':
        words.byteswap()
    total = sum(words)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


class Image:
    """A PE32+ image's bytes and the places in its headers that matter here."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise ImageError('is not a PE image')
        self.sections, optional_size = struct.unpack_from('<H12xH', data, pe + 6)
        self.optional = pe + 24
        if struct.unpack_from('<H', data, self.optional)[0] != 0x20B:
            raise ImageError('is not a PE32+ (64-bit) image')
        self.image_base = struct.unpack_from('<Q', data, self.optional + 24)[0]
        directories = struct.unpack_from('<I', data, self.optional + 108)[0]
        if directories <= LOAD_CONFIG_ENTRY:
            raise ImageError('has no load-configuration entry in its data directory')
        self.entry = self.optional + 112 + 8 * LOAD_CONFIG_ENTRY
        self.section_table = self.optional + optional_size

    def file_offset(self, rva):
        """Where the byte at `rva` lies in the file, or None when no section
        holds it in the file."""
        for n in range(self.sections):
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from(
                '<IIII', self.data, self.section_table + 40 * n + 8)
            if virtual_address <= rva < virtual_address + min(virtual_size, raw_size):
                return raw_pointer + rva - virtual_address
        return None

    def load_config_entry(self):
        """The entry's address (relative to the image base) and size."""
        return struct.unpack_from('<II', self.data, self.entry)

    def structure(self, rva):
        """The size that the structure at `rva` declares in its first field
        and its DependentLoadFlags (None where the size leaves them out), or
        None when no section holds it."""
        offset = self.file_offset(rva)
        if offset is None:
            return None
        size = struct.unpack_from('<I', self.data, offset)[0]
        if size < DEPENDENT_LOAD_FLAGS_OFFSET + 2:
            return size, None
        return size, struct.unpack_from('<H', self.data, offset + DEPENDENT_LOAD_FLAGS_OFFSET)[0]

    def set_load_config_entry(self, rva, size):
        struct.pack_into('<II', self.data, self.entry, rva, size)
        checksum_offset = self.optional + 64
        if struct.unpack_from('<I', self.data, checksum_offset)[0] != 0:
            struct.pack_into('<I', self.data, checksum_offset, pe_checksum(self.data, checksum_offset))


def point_at_structure(nm, path, image):
    symbols = subprocess.run([nm, path], check=True, stdout=subprocess.PIPE, text=True).stdout
    address = None
    for line in symbols.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == '_load_config_used':
            address = int(parts[0], 16)
    if address is None:
        raise ImageError('has no symbol _load_config_used (is load_config.cpp linked in?)')
    rva = address - image.image_base
    found = image.structure(rva)
    if found is None:
        raise ImageError('has _load_config_used in no section with file contents')
    size, flags = found
    if not flags:
        raise ImageError(f'has a _load_config_used that declares size {size:#x} and '
                         f'DependentLoadFlags {flags or 0:#x}')
    if image.load_config_entry() == (rva, size):
        return False
    image.set_load_config_entry(rva, size)
    return True


def check(image):
    rva, size = image.load_config_entry()
    found = image.structure(rva) if rva else None
    flags = found[1] if found and size >= DEPENDENT_LOAD_FLAGS_OFFSET + 2 else None
    if flags != LOAD_LIBRARY_SEARCH_SYSTEM32:
        raise ImageError(f'has no load configuration with DependentLoadFlags '
                         f'{LOAD_LIBRARY_SEARCH_SYSTEM32:#x} (entry {rva:#x} size {size:#x}, '
                         f'flags {"none" if flags is None else hex(flags)})')


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2:
        sys.exit('usage: pe-load-config.py NM|--check|--clear PROGRAM.exe')
    mode, path = arguments
    try:
        with open(path, 'rb') as f:
            image = Image(bytearray(f.read()))
        if mode == '--check':
            check(image)
            return
        if mode == '--clear':
            image.set_load_config_entry(0, 0)
            changed = True
        else:
            changed = point_at_structure(mode, path, image)
        if changed:
            with open(path, 'r+b') as f:
                f.write(image.data)
    except ImageError as e:
        if mode == '--check':
            sys.exit(f'{os.path.basename(path)} {e}')
        sys.exit(f'pe-load-config: {path} {e}')


if __name__ == '__main__':
    main()
