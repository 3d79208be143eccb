; Writes a free memory control block after its own that chains to itself
; (its size leads back to its header) and asks to grow: the walk of the
; chain is bounded, and the chain is "memory control blocks destroyed".
%include "probe.inc"

start:
        mov     ah, 4Ah
        mov     bx, 1000h
        int     21h
        status  "4A shrink"
        mov     ax, cs
        add     ax, 1000h               ; the free block's header
        mov     es, ax
        mov     byte [es:0], 'M'
        mov     word [es:1], 0
        mov     word [es:3], 0FFFFh     ; header + 1 + FFFFh wraps to the header
        push    cs
        pop     es
        mov     ah, 4Ah
        mov     bx, 2000h
        int     21h
        check   "4A grow"
        mov     ah, 4Ah
        mov     bx, 800h
        int     21h
        check   "4A shrink again"
        mov     ah, 48h
        mov     bx, 10h
        int     21h
        check   "48 allocate"
        exit    0
