; Memory functions over the chain of memory control blocks: allocate, free
; and resize with their errors, DOS's growth as far as it can on a failed
; resize, the strategies, and the chain itself as 52h leads to it. Only
; sizes relative to the blocks the probe made are printed.
%include "probe.inc"

start:
        mov     ah, 4Ah                 ; the program keeps 64 KB
        mov     bx, 1000h
        int     21h
        status  "4A shrink the program"
        mov     ah, 48h
        mov     bx, 100h
        int     21h
        status  "48 first"
        mov     [first], ax
        mov     ah, 48h
        mov     bx, 100h
        int     21h
        status  "48 second"
        mov     [second], ax
        sub     ax, [first]
        show    "second - first", ax
        mov     ah, 48h
        mov     bx, 0FFFFh
        int     21h
        check   "48 too much"
        mov     [largest], bx
        mov     ah, 48h
        mov     bx, [largest]
        int     21h
        status  "48 the largest"
        mov     [third], ax
        mov     ah, 49h
        mov     es, [third]
        int     21h
        status  "49 free"
        mov     ah, 49h
        mov     bx, 0123h
        mov     es, bx
        int     21h
        check   "49 no block"
        push    cs
        pop     es
        ; resizing: smaller, larger in place, too large (grows to its reach)
        mov     ah, 4Ah
        mov     es, [first]
        mov     bx, 80h
        int     21h
        status  "4A shrink"
        mov     ah, 4Ah
        mov     es, [first]
        mov     bx, 100h
        int     21h
        status  "4A grow back"
        mov     ah, 4Ah
        mov     es, [first]
        mov     bx, 101h
        int     21h
        check   "4A grow into the next block"
        show    "BX", bx
        mov     ax, [first]
        dec     ax
        mov     es, ax
        mov     ax, [es:3]
        show    "size now", ax
        push    cs
        pop     es
        ; the strategies
        mov     ax, 5800h
        int     21h
        check   "5800 strategy"
        mov     ax, 5801h
        mov     bx, 2
        int     21h
        status  "5801 last fit"
        mov     ah, 48h
        mov     bx, 10h
        int     21h
        status  "48 last fit"
        cmp     ax, [second]
        seta    al
        cmp     al, 1
        verdict "last fit lies above"
        mov     ax, 5801h
        xor     bx, bx
        int     21h
        mov     ax, 5801h
        mov     bx, 7
        int     21h
        check   "5801 bad strategy"
        mov     ax, 5802h
        int     21h
        check   "5802 upper memory link"
        ; the chain: it ends with 'Z', and counts the blocks of this program
        mov     ah, 52h
        int     21h
        mov     ax, [es:bx-2]
        xor     cx, cx
.walk:  mov     es, ax
        mov     dx, [es:1]
        mov     bx, cs
        cmp     dx, bx
        jne     .other
        inc     cx
.other: cmp     byte [es:0], 'Z'
        je      .end
        cmp     byte [es:0], 'M'
        jne     .broken
        add     ax, [es:3]
        inc     ax
        jmp     .walk
.broken:
        say     "chain broken"
        call    newline
.end:   show    "blocks of the program", cx
        push    cs
        pop     es
        mov     ah, 4Ah
        mov     bx, 0FFFFh
        int     21h
        check   "4A the program too large"
        exit    0

first   dw      0
second  dw      0
third   dw      0
largest dw      0
