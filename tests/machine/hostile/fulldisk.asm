; Writes three blocks of 4 KB to PROG.OBJ, as a tool writes its object:
; on a full disk (here the host's limit on file sizes) each write writes
; what fits, with the carry clear and AX below CX.
%include "probe.inc"

start:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, object
        int     21h
        mov     [handle], ax
        mov     cx, 3
.write: push    cx
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 4096
        mov     dx, block
        int     21h
        check   "40 4096 bytes"
        pop     cx
        loop    .write
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        exit    0

handle  dw      0
object  db      "PROG.OBJ", 0
block:
