; The child of the EXEC probe: shows what DOS gave it (its tail, its two
; FCBs, its environment's first string and its own name), writes to the
; handles its parent left it, notes its parent's PSP in PARENT.DAT, changes
; the Ctrl-C and critical-error vectors, and ends with code 7.
%include "probe.inc"

start:
        xor     cx, cx
        mov     cl, [80h]
        inc     cx
        dump    "child tail", 80h, cx
        dump    "child fcb 1", 5Ch, 12
        dump    "child fcb 2", 6Ch, 12
        push    ds
        mov     ds, [2Ch]
        xor     si, si
        mov     di, string
.copy:  lodsb
        mov     [cs:di], al
        inc     di
        or      al, al
        jnz     .copy
        xor     si, si                  ; the path after the strings
.scan:  cmp     word [si], 0
        je      .found
        inc     si
        jmp     .scan
.found: add     si, 4
        mov     di, own
.name:  lodsb
        mov     [cs:di], al
        inc     di
        or      al, al
        jnz     .name
        pop     ds
        text    "child environment ", string
        mov     si, own                 ; the name after the last backslash
        mov     di, own
.last:  lodsb
        or      al, al
        jz      .shown
        cmp     al, '\'
        jne     .last
        mov     di, si
        jmp     .last
.shown: text    "child name ", di
        mov     ah, 40h
        mov     bx, 5
        mov     cx, 9
        mov     dx, inherited
        int     21h
        check   "child write to 5"
        mov     ah, 40h
        mov     bx, 6
        mov     cx, 9
        mov     dx, inherited
        int     21h
        check   "child write to 6"
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, parentfile
        int     21h
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 2
        mov     dx, 16h
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ax, 2523h
        mov     dx, 1234h
        int     21h
        mov     ax, 2524h
        int     21h
        mov     ah, 1Ah                 ; a transfer area of its own
        mov     dx, 0F000h
        int     21h
        exit    7

inherited  db   "inherited"
parentfile db   "PARENT.DAT", 0
string     times 64 db 0
own        times 80 db 0
