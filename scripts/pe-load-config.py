#!/usr/bin/env python3
"""pe-load-config.py NM PROGRAM.exe: points the load-configuration entry of
the image's data directory at the structure _load_config_used
(resources/windows/load_config.cpp), with the size its first field gives.

GNU ld 2.40 fills this entry for no symbol, so the structure would be linked
but never read by the loader. Run right after the link, on the image with
its symbols (NM is the MinGW-w64 nm that finds the structure's address). An
image whose entry already points there is left as it is; the image's
checksum, which ld writes, is computed again."""

import array
import struct
import subprocess
import sys

LOAD_CONFIG_ENTRY = 10
DEPENDENT_LOAD_FLAGS_OFFSET = 0x4E


def fail(message):
    sys.exit(f'pe-load-config: {sys.argv[2] if len(sys.argv) > 2 else ""}: {message}')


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


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: pe-load-config.py NM PROGRAM.exe')
    nm, path = sys.argv[1], sys.argv[2]
    symbols = subprocess.run([nm, path], check=True, stdout=subprocess.PIPE, text=True).stdout
    address = None
    for line in symbols.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] == '_load_config_used':
            address = int(parts[0], 16)
    if address is None:
        fail('no symbol _load_config_used (is load_config.cpp linked in?)')

    with open(path, 'r+b') as f:
        image = bytearray(f.read())
        pe = struct.unpack_from('<I', image, 0x3C)[0]
        if image[pe:pe + 4] != b'PE\0\0':
            fail('not a PE image')
        sections, optional_size = struct.unpack_from('<H12xH', image, pe + 6)
        optional = pe + 24
        if struct.unpack_from('<H', image, optional)[0] != 0x20B:
            fail('not a PE32+ (64-bit) image')
        image_base = struct.unpack_from('<Q', image, optional + 24)[0]
        checksum = struct.unpack_from('<I', image, optional + 64)[0]
        directories = struct.unpack_from('<I', image, optional + 108)[0]
        if directories <= LOAD_CONFIG_ENTRY:
            fail('the data directory has no load-configuration entry')
        entry = optional + 112 + 8 * LOAD_CONFIG_ENTRY
        rva = address - image_base

        # The structure's bytes in the file, through the section that holds it.
        table = optional + optional_size
        offset = None
        for n in range(sections):
            virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from(
                '<IIII', image, table + 40 * n + 8)
            if virtual_address <= rva < virtual_address + min(virtual_size, raw_size):
                offset = raw_pointer + rva - virtual_address
        if offset is None:
            fail('_load_config_used lies in no section with file contents')
        size = struct.unpack_from('<I', image, offset)[0]
        flags = struct.unpack_from('<H', image, offset + DEPENDENT_LOAD_FLAGS_OFFSET)[0]
        if size < DEPENDENT_LOAD_FLAGS_OFFSET + 2 or flags == 0:
            fail(f'_load_config_used declares size {size:#x} and DependentLoadFlags {flags:#x}')

        if struct.unpack_from('<II', image, entry) == (rva, size):
            return
        struct.pack_into('<II', image, entry, rva, size)
        if checksum != 0:
            struct.pack_into('<I', image, optional + 64, pe_checksum(image, optional + 64))
        f.seek(0)
        f.write(image)


if __name__ == '__main__':
    main()
