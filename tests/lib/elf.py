"""What the tests read of an ELF program: the machine it is for, and the
program interpreter it asks for (none: fully static)."""

import struct

# The ELF machine of the game built for each processor.
ELF_MACHINES = {"x86_64": 62, "aarch64": 183}


def elf_interpreter(path):
    """Returns the program interpreter an ELF file asks for, or None when it
    is fully static."""
    with open(path, "rb") as f:
        data = f.read()
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phsize, phnum = struct.unpack_from("<HH", data, 0x36)
    for n in range(phnum):
        kind, _, offset = struct.unpack_from("<IIQ", data, phoff + n * phsize)
        if kind == 3:  # PT_INTERP
            size, = struct.unpack_from("<Q", data, phoff + n * phsize + 32)
            return data[offset:offset + size].rstrip(b"\0").decode()
    return None


def elf_faults(path, machine):
    """Returns what is wrong with the game's ELF header for MACHINE."""
    with open(path, "rb") as f:
        head = f.read(20)
    found, = struct.unpack_from("<H", head, 18)
    if head[:4] != b"\x7fELF" or found != ELF_MACHINES[machine]:
        return ["the game is not an ELF program for %s (machine %d)"
                % (machine, found)]
    return []
