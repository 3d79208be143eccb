; System functions: version, Ctrl-Break, switch character, country data
; and tables, date and time, vectors, the file-name parse, the extended
; error, lead bytes, code page, long names, the multiplex install checks,
; verify, and the DOS tables that 34h and 52h point to.
%include "probe.inc"

start:
        mov     ah, 30h
        int     21h
        show    "30 version AX", ax
        mov     al, bh
        xor     ah, ah
        show    "30 OEM", ax
        mov     ax, 3306h
        int     21h
        show    "3306 BX", bx
        mov     ax, 3305h
        int     21h
        xor     dh, dh
        show    "3305 boot drive", dx
        mov     ax, 3301h
        mov     dl, 1
        int     21h
        mov     ax, 3300h
        int     21h
        xor     dh, dh
        show    "3300 after 3301 on", dx
        mov     ax, 3301h
        xor     dl, dl
        int     21h
        mov     ax, 3700h
        int     21h
        xor     dh, dh
        show    "3700 switch", dx
        ; country data: all but the far pointer of the case map
        mov     ax, 3800h
        mov     dx, buffer
        int     21h
        check   "3800 country"
        show    "BX", bx
        dump    "data", buffer, 12h
        dump    "list separator", buffer + 16h, 2
        ; date and time, as far as they can be the same
        mov     ah, 2Ah
        int     21h
        cmp     cx, 2020
        setae   al
        cmp     dh, 12
        setbe   ah
        and     al, ah
        cmp     al, 1
        verdict "2A date plausible"
        mov     ah, 2Ch
        int     21h
        cmp     ch, 24
        setb    al
        cmp     cl, 60
        setb    ah
        and     al, ah
        cmp     al, 1
        verdict "2C time plausible"
        ; a vector set and read back
        mov     ax, 3560h
        int     21h
        mov     [oldvector], bx
        mov     [oldvector + 2], es
        push    ds
        mov     ax, 1234h
        mov     ds, ax
        mov     dx, 5678h
        mov     ax, 2560h
        int     21h
        pop     ds
        mov     ax, 3560h
        int     21h
        show    "35 segment", es
        show    "35 offset", bx
        push    ds
        mov     dx, [oldvector]
        mov     ds, [oldvector + 2]
        mov     ax, 2560h
        int     21h
        pop     ds
        push    cs
        pop     es
        ; the file-name parse
        mov     si, names
.parse: cmp     byte [si], 0FFh
        je      .parsed
        mov     al, [si]                ; the flags byte before each name
        inc     si
        mov     [current], si
        text    "29 ", [current]
        mov     di, fcb
        mov     cx, 12
        push    di
        push    ax
        mov     al, 55h
        rep     stosb
        pop     ax
        pop     di
        mov     bx, si
        mov     ah, 29h
        int     21h
        xor     ah, ah
        show    "  AL", ax
        mov     ax, si
        sub     ax, bx
        show    "  used", ax
        dump    "  fcb", fcb, 12
.skip:  lodsb                           ; to the next name
        or      al, al
        jnz     .skip
        jmp     .parse
.parsed:
        ; the extended error after a failed open
        mov     ax, 3D00h
        mov     dx, missing
        int     21h
        mov     ah, 59h
        xor     bx, bx
        int     21h
        show    "59 AX", ax
        show    "59 BX", bx
        mov     al, ch
        xor     ah, ah
        show    "59 locus", ax
        push    cs
        pop     ds
        push    cs
        pop     es
        ; lead bytes, country tables, upper case, code page
        push    ds
        mov     ax, 6300h
        int     21h
        mov     ax, [si]
        pop     ds
        show    "6300 first range", ax
        mov     ax, 6501h
        mov     bx, 0FFFFh
        mov     dx, 0FFFFh
        mov     cx, 41
        mov     di, buffer
        int     21h
        check   "6501"
        show    "CX", cx
        dump    "6501 head", buffer, 7
        dump    "6501 data", buffer + 7, 12h
        mov     ax, 6520h
        mov     dl, 'a'
        int     21h
        xor     dh, dh
        show    "6520 a", dx
        mov     ax, 6521h
        mov     cx, 3
        mov     dx, lower
        int     21h
        text    "6521 ", lower
        mov     ax, 6522h
        mov     dx, lower2
        int     21h
        text    "6522 ", lower2
        mov     ax, 6601h
        int     21h
        check   "6601 code page"
        show    "BX", bx
        ; long names: none, as on DOS without them
        mov     ax, 7160h
        mov     cx, 1
        mov     si, missing
        mov     di, buffer
        stc
        int     21h
        check   "7160 long name"
        ; the multiplex install checks
        mov     ax, 4300h
        int     2Fh
        xor     ah, ah
        show    "2F 4300 XMS", ax
        mov     ax, 1687h
        int     2Fh
        or      ax, ax
        verdict "2F 1687 DPMI host"
        mov     ax, 1600h
        int     2Fh
        xor     ah, ah
        show    "2F 1600 Windows", ax
        ; verify, InDOS, the first memory control block
        mov     ax, 2E01h
        int     21h
        mov     ah, 54h
        int     21h
        xor     ah, ah
        show    "54 after 2E01", ax
        mov     ax, 2E00h
        int     21h
        mov     ah, 34h
        int     21h
        mov     al, [es:bx]
        xor     ah, ah
        show    "34 InDOS", ax
        mov     ah, 52h
        int     21h
        mov     es, [es:bx-2]
        mov     al, [es:0]
        xor     ah, ah
        show    "52 first block", ax
        mov     ah, 0Dh
        int     21h
        exit    0

; The names to parse, each after its flags byte.
names   db      01h, "prog.bas rest", 0
        db      01h, " ,  c:x*.b?", 0
        db      00h, "c:x", 0
        db      00h, "toolongname.extension", 0
        db      00h, "/switch", 0
        db      00h, "name.", 0
        db      0Eh, "  .e", 0
        db      01h, ";a.b", 0
        db      0FFh
current dw      0
missing db      "NOSUCH.TXT", 0
lower   db      "abc", 0
lower2  db      "xyZ", 0
oldvector dd    0
fcb     times 40 db 0
buffer  times 128 db 0
