; Waits for standard input, as a linker prompting for a field does, for
; the tests of Ctrl-C and the signals that end a run. The first letters of
; the tail choose (a tail of other letters, a tool's, waits as "A - - -"):
;   1  the read: F 3Fh on handle 0, K INT 16h, 8 08h, A 0Ah
;   2  a Ctrl-C handler of its own: I prints "^" and returns with IRET,
;      S returns with RETF and the carry set, C with RETF and the carry
;      clear; anything else: none
;   3  B: BREAK on (33h), so that every call checks for Ctrl-C
;   4  Q: after the read, only 30h and the end; otherwise it says "read"
; It says "waiting" before it reads.
%include "probe.inc"

start:
        mov     si, 81h
        call    letter
        mov     [read], al
        call    letter
        mov     [handler], al
        call    letter
        mov     [breakon], al
        call    letter
        mov     [after], al
        mov     al, [handler]
        mov     dx, iret23
        cmp     al, 'I'
        je      .hook
        mov     dx, stc23
        cmp     al, 'S'
        je      .hook
        mov     dx, clc23
        cmp     al, 'C'
        jne     .hooked
.hook:  mov     ax, 2523h
        int     21h
.hooked:
        cmp     byte [breakon], 'B'
        jne     .say
        mov     ax, 3301h
        mov     dl, 1
        int     21h
.say:   say     "waiting"
        call    newline
        mov     al, [read]
        cmp     al, 'F'
        je      .handle
        cmp     al, 'K'
        je      .bios
        cmp     al, '8'
        je      .char
        mov     ah, 0Ah                 ; a line
        mov     dx, line
        int     21h
        jmp     .done
.handle:
        mov     ah, 3Fh
        xor     bx, bx
        mov     cx, 10
        mov     dx, line
        int     21h
        jmp     .done
.bios:  xor     ah, ah
        int     16h
        jmp     .done
.char:  mov     ah, 08h
        int     21h
.done:  cmp     byte [after], 'Q'
        jne     .loud
        mov     ah, 30h
        int     21h
        exit    0
.loud:  say     "read"
        call    newline
        exit    0

; The next letter of the tail after blanks, in AL (a blank at its end).
letter: lodsb
        cmp     al, ' '
        je      letter
        cmp     al, 13
        jne     .got
        dec     si
        mov     al, ' '
.got:   ret

iret23: push    ax
        push    dx
        mov     ah, 02h
        mov     dl, '^'
        int     21h
        pop     dx
        pop     ax
        iret
stc23:  stc
        retf
clc23:  clc
        retf

read    db      0
handler db      0
breakon db      0
after   db      0
line    db      20, 0
        times   22 db 0
