; EXEC (4B00h) of the child probe and what the parent has after it: the
; completion value (once), its stack, its transfer area and its vectors;
; an environment of its own for the child, handles inherited or not, the
; errors of a start; overlays (4B03h); the current PSP (50h, 51h, 62h).
%include "probe.inc"

start:
        mov     ah, 4Ah
        mov     bx, 1000h
        int     21h
        ; a file the child inherits (handle 5) and one it does not (handle 6)
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, shared
        int     21h
        check   "3C shared file"
        mov     ax, 3D81h
        mov     dx, shared
        int     21h
        check   "3D81 not inherited"
        ; the parent's own Ctrl-C vector, and the transfer area
        mov     ax, 2523h
        mov     dx, handler
        int     21h
        mov     ah, 1Ah
        mov     dx, area
        int     21h
        ; the tail and its FCBs, as a command interpreter fills them
        mov     si, tail + 1
        mov     di, fcb1
        mov     ax, 2901h
        int     21h
        mov     di, fcb2
        mov     ax, 2901h
        int     21h
        ; an environment of its own, at a paragraph of this segment
        mov     ax, cs
        mov     bx, environment
        shr     bx, 4
        add     ax, bx
        mov     [block], ax
        mov     [block + 4], cs
        mov     [block + 8], cs
        mov     [block + 12], cs
        mov     [savedsp], sp
        mov     ax, 4B00h
        mov     bx, block
        mov     dx, child
        int     21h
        status  "4B00 child"
        cmp     sp, [savedsp]
        verdict "stack kept"
        mov     ah, 4Dh
        int     21h
        check   "4D completion"
        mov     ah, 4Dh
        int     21h
        check   "4D again"
        mov     ax, 3523h
        int     21h
        cmp     bx, handler
        verdict "Ctrl-C vector kept"
        mov     ah, 2Fh
        int     21h
        cmp     bx, area
        verdict "transfer area kept"
        push    cs
        pop     es
        ; the child's parent is this program
        mov     ax, 3D00h
        mov     dx, parentfile
        int     21h
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, 2
        mov     dx, word1
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ah, 62h
        int     21h
        cmp     bx, [word1]
        verdict "the child's parent is the caller"
        mov     ax, 4200h
        mov     bx, 5
        xor     cx, cx
        xor     dx, dx
        int     21h
        mov     ah, 3Fh
        mov     bx, 5
        mov     cx, 20
        mov     dx, buffer
        int     21h
        mov     ax, 3D00h
        mov     dx, shared
        int     21h
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, 20
        mov     dx, buffer
        int     21h
        check   "3F what the child wrote"
        mov     ah, 3Eh
        int     21h
        ; a start that cannot be made
        mov     ax, 4B00h
        mov     bx, block
        mov     dx, missing
        int     21h
        check   "4B00 missing"
        ; an overlay: the bytes of a file at a segment of the program's
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, overlay
        int     21h
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 8
        mov     dx, overlaydata
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ah, 48h
        mov     bx, 10h
        int     21h
        mov     [overlayblock], ax
        mov     [overlayblock + 2], word 0
        mov     ax, 4B03h
        mov     bx, overlayblock
        mov     dx, overlay
        int     21h
        status  "4B03 overlay"
        push    ds
        mov     ds, [overlayblock]
        mov     si, 0
        mov     di, buffer
        mov     cx, 8
.copy:  lodsb
        mov     [cs:di], al
        inc     di
        loop    .copy
        pop     ds
        dump    "overlay bytes", buffer, 8
        ; the current PSP
        mov     ah, 51h
        int     21h
        mov     [word1], bx
        mov     ah, 62h
        int     21h
        cmp     bx, [word1]
        verdict "51 and 62 agree"
        mov     ah, 50h
        mov     bx, 1234h
        int     21h
        mov     ah, 62h
        int     21h
        show    "62 after 50", bx
        mov     ah, 50h
        mov     bx, cs
        int     21h
        exit    0

handler:
        iret

child       db  "C:\PROBES\CHILD.BIN", 0
missing     db  "C:\PROBES\NOSUCH.COM", 0
shared      db  "SHARED.TXT", 0
parentfile  db  "PARENT.DAT", 0
overlay     db  "OVERLAY.BIN", 0
overlaydata db  "OVERLAY!"
tail        db  17, " FIRST.TXT C:SEC", 13
            times 128 db 0
fcb1        times 37 db 0
fcb2        times 37 db 0
block       dw  0, tail, 0, fcb1, 0, fcb2, 0
overlayblock dw 0, 0
savedsp     dw  0
word1       dw  0
buffer      times 32 db 0
area        times 128 db 0
            align 16
environment db  "ZEL=1", 0, "TWO=2", 0, 0, 1, 0, "C:\PROBES\CHILD.BIN", 0
