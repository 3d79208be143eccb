#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds come from the unit tests' cases (the scanner tables, the listing
fixtures) and from the example project; run this again after changing them.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SEP = b"\x1e"  # separates the files or texts of one input


def source_line(statement):
    return b" 0030   0006    " + statement + b"\r\n"


def error_line(message):
    return b"                ^ \x07 " + message + b"\r\n"


def error_of_length(length, message):
    text = b"                ^ \x07 " + message
    while len(text) < length:
        text += bytes([ord("a") + len(text) % 26])
    return text[:length] + b"\r\n"


PAGE = (b"\x0cZelmor BASIC Compiler listing                      Page 2\r\n"
        b" Offset  Data    Source Line\r\n\r\n")


def example(name):
    with open(os.path.join(ROOT, "examples", "hello", name), "rb") as f:
        return f.read()


def exe(image, min_extra=0x10, max_extra=0xFFFF, cs=0, ip=0, relocations=(), ss=0, sp=0xFFFE):
    """An .EXE file: a header of 2 paragraphs plus room for relocations."""
    table = b"".join(off.to_bytes(2, "little") + seg.to_bytes(2, "little") for off, seg in relocations)
    paragraphs = (0x1C + len(table) + 15) // 16
    header_size = paragraphs * 16
    size = header_size + len(image)
    words = [0x5A4D, size % 512, (size + 511) // 512, len(relocations), paragraphs, min_extra, max_extra,
             ss, sp, 0, ip, cs, 0x1C, 0]
    header = b"".join(w.to_bytes(2, "little") for w in words) + table
    return header + b"\0" * (header_size - len(header)) + image


def calls(*entries):
    """INT 21h calls for the dispatcher: interrupt choice 0 (INT 21h), the
    registers AX BX CX DX SI DI, the segment choice, 16 bytes at DS:DX."""
    out = b""
    for ax, bx, cx, dx, si, di, data in entries:
        out += b"\0" + b"".join(v.to_bytes(2, "little") for v in (ax, bx, cx, dx, si, di)) + b"\0"
        out += (data + b"\0" * 16)[:16]
    return out


def registers(ax=0, cx=0, dx=0, bx=0, sp=0xFFF0, bp=0, si=0, di=0, es=0x2000, ss=0x3000, ds=0x2000,
              flags=0x0202, ip=0, extensions=True, halt_ends=False):
    """The processor target's first 32 bytes: registers, IP, and the choices."""
    words = [ax, cx, dx, bx, sp, bp, si, di, es, ss, ds, flags, ip]
    choice = (1 if extensions else 0) | (2 if halt_ends else 0)
    head = b"".join(w.to_bytes(2, "little") for w in words) + bytes([choice])
    return head + b"\0" * (32 - len(head))


seeds = {
    "exe_loader": [
        b"\x05 TAIL" + b"\xB4\x4C\xCD\x21",
        b"\x00" + exe(b"\xB8\x00\x4C\xCD\x21" + b"\x90" * 11),
        b"\x09 A.TXT B" + exe(b"\x90" * 64, cs=1, ip=2, relocations=((0x10, 0), (0x20, 2))),
        b"\x00" + exe(b"\xCD\x20" * 8, min_extra=0, max_extra=0),
        b"\x00" + exe(b"\xCD\x20" * 8, cs=0xFFF0, ip=0x100, relocations=((0x104, 0xFFF0),)),
        b"\x00" + exe(b"\xCD\x20" * 8, min_extra=0xFF00),
        b"\x00MZ\x10\x00\x01\x00",
        b"\x00ZM" + exe(b"\x90" * 32)[2:],
    ],
    "dos_calls": [
        calls((0x3C00, 0, 0, 0x200, 0x300, 0, b"NEW.TXT"),
              (0x4000, 5, 10, 0x200, 0x300, 0, b"0123456789"),
              (0x4200, 5, 0, 2, 0, 0, b""),
              (0x3F00, 5, 8, 0x400, 0, 0, b""),
              (0x4000, 5, 0, 0x200, 0, 0, b""),
              (0x3E00, 5, 0, 0, 0, 0, b"")),
        calls((0x3900, 0, 0, 0x200, 0, 0, b"DIR"),
              (0x3B00, 0, 0, 0x200, 0, 0, b"DIR"),
              (0x4700, 0, 0, 0, 0x300, 0, b""),
              (0x3B00, 0, 0, 0x200, 0, 0, b".."),
              (0x3A00, 0, 0, 0x200, 0, 0, b"DIR")),
        calls((0x1A00, 0, 0, 0x400, 0, 0, b""),
              (0x4E00, 0, 0x10, 0x200, 0, 0, b"*.*"),
              (0x4F00, 0, 0, 0, 0, 0, b""),
              (0x4F00, 0, 0, 0, 0, 0, b"")),
        calls((0x4800, 0x100, 0, 0, 0, 0, b""),
              (0x4A00, 0x80, 0, 0, 0, 0, b""),
              (0x4800, 0xFFFF, 0, 0, 0, 0, b""),
              (0x5801, 2, 0, 0, 0, 0, b""),
              (0x4800, 0x10, 0, 0, 0, 0, b"")),
        calls((0x3D02, 0, 0, 0x200, 0, 0, b"NUL"),
              (0x4400, 5, 0, 0, 0, 0, b""),
              (0x4500, 5, 0, 0, 0, 0, b""),
              (0x4600, 5, 1, 0, 0, 0, b""),
              (0x6700, 40, 0, 0, 0, 0, b""),
              (0x5A00, 0, 0, 0x200, 0, 0, b"SUB\\"),
              (0x2901, 0, 0, 0, 0x200, 0x300, b"c:prog.bas")),
        calls((0x3C00, 0, 0, 0x200, 0, 0, b"CHILD.COM"),
              (0x4000, 5, 2, 0x300, 0, 0, b"\xCD\x20"),
              (0x3E00, 5, 0, 0, 0, 0, b""),
              (0x4B00, 0x80, 0, 0x200, 0, 0, b"CHILD.COM"),
              (0x4C03, 0, 0, 0, 0, 0, b""),
              (0x4D00, 0, 0, 0, 0, 0, b"")),
    ],
    "processor": [
        # A loop of loads, arithmetic, shifts, compares, branches, calls.
        registers(ds=0x1000) + b"\xB9\x10\x00\x51\xBE\x00\x01\xB9\x40\x00\x31\xC0\x31\xD2\xAC\x01\xC2"
        b"\x88\xC3\xD0\xE3\x80\xFB\x80\x72\x01\x42\xE8\x07\x00\xE2\xEE\x59\xE2\xE0\xF4\x31\xC2\xC3",
        # The 386's instructions: 32-bit moves and arithmetic, a SIB address,
        # MOVZX, IMUL, SETcc, BT, SHLD, a near Jcc.
        registers(bx=0x10, si=0x20) + b"\x66\xB8\x78\x56\x34\x12\x66\x01\xC3\x67\x8B\x04\x5E"
        b"\x0F\xB6\xC0\x0F\xAF\xC3\x0F\x94\xC0\x0F\xA3\xC3\x66\x0F\xA4\xC2\x05\x0F\x84\x00\x00"
        b"\x66\x99\x66\xF7\xF3\x64\x8B\x07\x66\x60\x66\x61",
        # Strings, repeated: MOVSW, STOSB, CMPSB, SCASW, backwards too.
        registers(cx=0x40, si=0x100, di=0x200) + b"\xF3\xA5\xB9\x20\x00\xF3\xAA\xB9\x10\x00\xF3\xA6"
        b"\xFD\xB9\x08\x00\xF2\xAF\xFC\x6C\x6F\xF4",
        # Exceptions: divide by zero, INT 3, INTO, BOUND out of range, an
        # invalid opcode, a word at offset FFFFh.
        registers(bx=0xFFFF) + b"\x31\xC9\xF7\xF1\xCC\xB0\x7F\x04\x01\xCE\x62\x07\x0F\x0B\x8B\x07",
        # Protected mode refused; the 80286 alone refuses the 386's.
        registers(extensions=False) + b"\x0F\x01\xE0\x0F\x01\xF0\x66\x90",
        registers() + b"\xB8\x01\x00\x0F\x01\xF0",
        # A store into the ROM; a jump where no memory is.
        registers(ds=0xF000) + b"\xA2\x10\x00",
        registers() + b"\xEA\x00\x00\x00\xC0",
        # The trap flag and a stop at HLT; prefixes past the length limit.
        registers(flags=0x0302, halt_ends=True) + b"\x90\x40\x9C\x58\xF4",
        registers() + b"\x26\x2E\x36\x3E\x26\x2E\x36\x3E\x26\x2E\x8B\x07\xF4",
    ],
    "argument_scanner": [
        b"prog /o",
        b"A,B PROG/O/E /O,/E",
        b"PROG.OBJ PROG.ASM S T.OBJ #A B",
        b"QB.LIB B.LIB L.LIB X.LIBRARY",
        b"/O /O -O /O- -O- /AH /AH- -AH- /A -B /C // /- -/ --",
        b"/FPI /FPA /FP /FS -FPA /TERR.LOG -TX",
        b"PROG /LINK /M X.OBJ /NOE /M-\n/RUN /X PROG.BAS #C",
        b" ".join(b"N%d" % i for i in range(1, 42)),
        b"MISSING",
        example("ZEL.CFG"),
    ],
    "metacommand_scan": [
        example("HELLO.BAS"),
        example("GREET.BAS"),
        example("BROKEN.BAS"),
        b"REM $OPTION /O\r\nPRINT\r\n",
        b"\t' $USES A B.BAS QB.LIB\r\nDIM X\r\n' $OPTION /LINK /M\r\nPRINT \"$USES S\"\r\n' $USES B\r\n",
        b"' $uses prog $option /run X\r\n\r\n   \r\nDEFINT A-Z\r\n\x81\x40 $OPTION /E\r\n",
        b"' $OPTIONS /FPI $USES MISSING\r\n",
        b"'" + b"X" * 300 + b"\r\n' $USES A\r\n",
    ],
    "listing_converter": [
        # The worked example: PROG includes A.BI in line 2, A.BI's last line includes B.BI.
        source_line(b"' main") + source_line(b"' $INCLUDE: 'A.BI'") + source_line(b"A = 1")
        + error_line(b"Syntax error") + source_line(b"B = 2")
        + source_line(b"REM $INCLUDE: 'B.BI'") + source_line(b"C = 3") + error_line(b"In B")
        + source_line(b"D = 4") + error_line(b"Back in main") + source_line(b"END")
        + SEP + b"A = 1\r\nB = 2\r\n' $INCLUDE: 'B.BI'\r\n" + SEP + b"C = 3\r\n",
        source_line(b"PRINT") + error_of_length(79, b"Long message") + b"                and its end\r\n"
        + error_of_length(79, b"Then a source line") + source_line(b"PRINT")
        + error_of_length(79, b"At the foot") + PAGE + b"                after the header\r\n"
        + error_of_length(78, b"Short") + error_of_length(80, b"Long"),
        PAGE + source_line(b"rem $include: 'e.bi'") + error_line(b"In E") + source_line(b"' $INCLUDE: 'F.BI'")
        + source_line(b"X") + error_line(b"In F") + b" 0030   0006    \r\n" + b" 0030   0006   \r\n"
        + SEP * 5 + b"E1\r\nE2\r\n" + SEP + b"F1",
        # Nested six deep: the stack stops the conversion.
        source_line(b"' $INCLUDE: 'A.BI'") + source_line(b"' $INCLUDE: 'B.BI'")
        + source_line(b"' $INCLUDE: 'C.BI'") + source_line(b"' $INCLUDE: 'D.BI'")
        + source_line(b"' $INCLUDE: 'E.BI'") + source_line(b"' $INCLUDE: 'F.BI'")
        + source_line(b"' $INCLUDE: 'A.BI'") + error_line(b"Deep")
        + SEP + b"1\r\n2\r\n" + SEP + b"1\r\n2\r\n" + SEP + b"1\r\n2\r\n" + SEP + b"1\r\n2\r\n"
        + SEP + b"1\r\n2\r\n" + SEP + b"1\r\n2\r\n",
        source_line(b"PRINT \"$INCLUDE: 'A.BI'\"") + source_line(b"' $DYNAMIC $INCLUDE: 'A.BI'")
        + error_line(b"") + b"\x07" + SEP + b"\x1a",
        # A name with zero bytes in it names the file before the first one.
        source_line(b"' $INCLUDE: 'B.BI\x00\x00 ( 0006 '") + error_line(b"In B")
        + SEP * 2 + b"1\r\n2\r\n",
    ],
    "text_file": [
        b"\x06" + example("HELLO.BAS"),
        b"\x06" + b"A\r\nB\nC\r\rD\x1aE",
        b"\x00" + b"AB\r\n\r\nC",
        b"\x03" + b"X" * 100 + b"\r\nY" * 3,
        b"\x07" + (b"L" * 300 + b"\r\n") * 20,
        b"\x06" + b"Z" * 4095 + b"\r\n" + b"after the buffer\r\n",
        b"\x02" + b"",
    ],
    "path_helpers": [
        b"PROG" + SEP + b"BC" + SEP + b"COM",
        b"C:\\BIN\\" + SEP + b"BC" + SEP + b"EXE",
        b"C:PROG" + SEP + b"\\DOS\\BC" + SEP + b"BAT",
        b"DIR.X\\PROG" + SEP + b"" + SEP + b"COM",
        b"A/B/C.BAS" + SEP + b"..\\SRC\\.\\X.OBJ" + SEP + b"OBJ",
        b"PROG." + SEP + b"c:\\work\\..\\..\\prog.bas" + SEP + b"LST",
        b"C:\\A\\B\x95\x5C.BAS" + SEP + b"D:\\" + SEP + b"X",
        b"C:\\" + b"D" * 70 + b"\\ABCDEFGHIJ" + SEP + b"1:X" + SEP + b"",
    ],
}

for target, inputs in seeds.items():
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    # Inputs kept from findings ("regression-*") stay; the seeds are rewritten.
    for old in os.listdir(directory):
        if not old.startswith("regression-"):
            os.remove(os.path.join(directory, old))
    for number, data in enumerate(inputs, 1):
        with open(os.path.join(directory, "seed%02d" % number), "wb") as f:
            f.write(data)
