; Seeks past 4 GB: 600 steps of 2 GB (less a byte) from the position,
; then to the last byte DOS can address. The position stays within 32 bits, and a write
; there adds nothing a DOS file cannot hold (at most FFFFFFFFh bytes).
%include "probe.inc"

start:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, big
        int     21h
        mov     [handle], ax
        mov     cx, 600
.step:  push    cx
        mov     ax, 4201h
        mov     bx, [handle]
        mov     cx, 7FFFh
        mov     dx, 0FFFFh
        int     21h
        pop     cx
        loop    .step
        check   "4201 600 times 2 GB"
        show    "DX", dx
        mov     ax, 4200h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        mov     ax, 4201h
        mov     bx, [handle]
        mov     cx, 0FFFFh
        mov     dx, 0FFFFh
        int     21h
        check   "4201 before the start"
        mov     ax, 4200h
        mov     bx, [handle]
        mov     cx, 0FFFFh
        mov     dx, 0FFFEh
        int     21h
        check   "4200 FFFFFFFEh"
        show    "DX", dx
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 2
        mov     dx, bytes
        int     21h
        check   "40 two bytes at FFFFFFFEh"
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 1
        mov     dx, bytes
        int     21h
        check   "40 one byte at FFFFFFFFh"
        mov     ax, 4202h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        check   "4202 the end"
        show    "DX", dx
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        exit    0

handle  dw      0
big     db      "BIG.DAT", 0
bytes   db      "AB"
