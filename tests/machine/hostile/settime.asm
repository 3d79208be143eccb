; Sets file times where it may not: through a handle opened for reading
; (on a link that leads out of the drives, and on a file inside them), and
; opens the link for writing. Only a handle open for writing, which only a
; file inside the drives gets, may set a time.
%include "probe.inc"

start:
        mov     ax, 3D00h
        mov     dx, outside
        int     21h
        check   "3D00 link out of the drives"
        mov     [handle], ax
        mov     ax, 5701h
        mov     bx, [handle]
        mov     cx, 0
        mov     dx, (1 << 5) | 1        ; 1980-01-01
        int     21h
        check   "5701 through the read handle"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 3D02h
        mov     dx, outside
        int     21h
        check   "3D02 link out of the drives"
        mov     ax, 3D00h
        mov     dx, inside
        int     21h
        mov     [handle], ax
        mov     ax, 5701h
        mov     bx, [handle]
        mov     cx, 0
        mov     dx, (1 << 5) | 1
        int     21h
        check   "5701 read handle inside"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 3D02h
        mov     dx, inside
        int     21h
        mov     [handle], ax
        mov     ax, 5701h
        mov     bx, [handle]
        mov     cx, 0
        mov     dx, (1 << 5) | 1
        int     21h
        check   "5701 write handle inside"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        exit    0

handle  dw      0
outside db      "OUT.LNK", 0
inside  db      "IN.TXT", 0
