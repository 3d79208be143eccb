; BIOS services programs of the time call: the equipment word, the memory
; size, the clock, the video mode and cursor, the display checks, the
; keyboard status, and the BIOS data the video functions keep.
%include "probe.inc"

start:
        int     11h
        show    "11 equipment", ax
        int     12h
        show    "12 memory KB", ax
        mov     ah, 00h
        int     1Ah
        cmp     cx, 18h
        verdict "1A00 ticks past midnight of the day"
        mov     ah, 02h
        int     1Ah
        status  "1A02 clock"
        cmp     ch, 24h
        setb    al
        cmp     al, 1
        verdict "1A02 hour plausible"
        mov     ah, 04h
        int     1Ah
        status  "1A04 date"
        mov     al, ch
        xor     ah, ah
        show    "1A04 century", ax
        mov     ah, 0Fh
        int     10h
        show    "10 0F mode", ax
        mov     al, bh
        xor     ah, ah
        show    "10 0F page", ax
        mov     ah, 02h
        xor     bh, bh
        mov     dx, 0507h
        int     10h
        mov     ah, 03h
        xor     bh, bh
        int     10h
        cmp     dx, 0507h
        verdict "10 03 gives the cursor set"
        mov     ax, 1A00h
        int     10h
        show    "10 1A AX", ax
        show    "10 1A BX", bx
        mov     ax, 1130h
        xor     bh, bh
        push    es
        push    bp
        int     10h
        pop     bp
        pop     es
        show    "10 1130 height", cx
        xor     dh, dh
        show    "10 1130 rows", dx
        mov     ah, 12h
        mov     bl, 10h
        int     10h
        show    "10 12 BX", bx
        mov     ah, 01h
        int     16h
        verdict "16 01 no key"
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     al, [49h]
        mov     bx, [4Ah]
        mov     cl, [84h]
        pop     ds
        xor     ah, ah
        show    "0040:0049 mode", ax
        show    "0040:004A columns", bx
        xor     ch, ch
        show    "0040:0084 rows", cx
        exit    0
