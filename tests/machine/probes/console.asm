; Console functions over a redirected standard input (CONSOLE.IN): reads
; with and without echo, a buffered line, the input status, a read through
; handle 0, and the output functions 02h, 06h and 09h.
%include "probe.inc"

start:
        mov     ah, 0Bh
        int     21h
        xor     ah, ah
        show    "0B status", ax
        mov     ah, 08h
        int     21h
        xor     ah, ah
        show    "08 read", ax
        mov     ah, 07h
        int     21h
        xor     ah, ah
        show    "07 read", ax
        mov     ah, 01h
        int     21h
        call    newline
        xor     ah, ah
        show    "01 read", ax
        mov     byte [line], 20
        mov     ah, 0Ah
        mov     dx, line
        int     21h
        call    newline
        xor     cx, cx
        mov     cl, [line + 1]
        add     cx, 3
        dump    "0A line", line, cx
        mov     ah, 3Fh
        xor     bx, bx
        mov     cx, 5
        mov     dx, buffer
        int     21h
        check   "3F handle 0"
        dump    "bytes", buffer, 5
        mov     ah, 06h
        mov     dl, 'x'
        int     21h
        call    newline
        mov     ah, 09h
        mov     dx, dollar
        int     21h
        exit    0

dollar  db      "text up to the dollar", 13, 10, "$"
line    times 24 db 0
buffer  times 8 db 0
