; What programs of DOS 1, 2 and 4 ask of DOS and the BIOS at their start:
; the PSPs that 26h and 55h make, the drives' current directories in the
; list of lists, the functions
; that do nothing, the answers to subfunctions that are not there, the end
; of the multiplex chain and the AT's system services. Runs in an empty
; directory C:\LEGACY.
%include "probe.inc"

start:
        ; functions that only give AL=0
        mov     ax, 18FFh
        int     21h
        show    "18 AX", ax
        mov     ax, 1DFFh
        int     21h
        show    "1D AX", ax
        mov     ax, 61FFh
        int     21h
        show    "61 AX", ax
        ; answers to what is no longer or not there
        mov     ax, 3303h
        int     21h
        show    "3303 AX", ax
        mov     ax, 3702h
        mov     dl, 0
        int     21h
        show    "3702 AX", ax
        xor     dh, dh
        show    "3702 DX", dx
        mov     ax, 440Ch
        mov     bx, 1
        mov     cx, 034Ah
        mov     dx, buffer
        int     21h
        check   "440C console"
        ; the multiplex chain with no handler: the registers as they were
        mov     ax, 122Eh
        mov     bx, 1111h
        mov     cx, 2222h
        mov     dx, 0
        mov     di, 3333h
        int     2Fh
        show    "2F 122E AX", ax
        show    "BX", bx
        show    "CX", cx
        show    "DX", dx
        show    "DI", di
        mov     ax, 0B700h
        int     2Fh
        show    "2F B700 AX", ax
        ; the AT's system services that are not there
        mov     ax, 0C100h
        clc
        int     15h
        check   "15 C100"
        ; 26h: the PSP at CS copied, then set up as a new one
        mov     ah, 4Ah
        mov     bx, 1000h
        int     21h
        mov     ah, 48h
        mov     bx, 20h
        int     21h
        mov     [block], ax
        mov     ah, 26h
        mov     dx, [block]
        int     21h
        push    es
        mov     es, [block]
        mov     ax, [es:0]
        show    "26 word 0", ax
        mov     ax, [es:2]
        cmp     ax, [2]
        verdict "26 end of memory copied"
        mov     si, 16h
        mov     di, 16h
        mov     cx, 2
        repe    cmpsb
        verdict "26 parent copied"
        mov     si, 18h
        mov     di, 18h
        mov     cx, 20
        repe    cmpsb
        verdict "26 handles copied"
        mov     si, 2Ch
        mov     di, 2Ch
        mov     cx, 2
        repe    cmpsb
        verdict "26 environment copied"
        mov     si, 80h
        mov     di, 80h
        mov     cx, 80h
        repe    cmpsb
        verdict "26 tail copied"
        mov     ax, [es:34h]
        show    "26 handle table offset", ax
        mov     ax, [es:36h]
        cmp     ax, [block]
        verdict "26 handle table in the new PSP"
        pop     es
        ; 55h: a child of the current PSP, which it becomes
        mov     ah, 48h
        mov     bx, 20h
        int     21h
        mov     [block2], ax
        mov     ah, 55h
        mov     dx, [block2]
        mov     si, 1234h
        int     21h
        mov     ah, 62h
        int     21h
        cmp     bx, [block2]
        verdict "55 current PSP is the new one"
        push    es
        mov     es, [block2]
        mov     ax, [es:2]
        show    "55 end of memory", ax
        mov     ax, cs
        cmp     ax, [es:16h]
        verdict "55 parent is the caller"
        pop     es
        mov     ah, 50h
        mov     bx, cs
        int     21h
        mov     ah, 62h
        int     21h
        mov     ax, cs
        cmp     bx, ax
        verdict "50 back to the own PSP"
        ; the current directory structure of the list of lists: C:'s entry
        mov     ah, 52h
        int     21h
        push    ds
        lds     si, [es:bx + 16h]
        add     si, 2 * 58h
        mov     di, buffer
        push    cs
        pop     es
        mov     cx, 67
        rep     movsb
        mov     ax, [si]
        pop     ds
        text    "CDS C: ", buffer
        show    "CDS C: flags", ax
        ; the CP/M entry at PSP:5 (DOSBox has none: the machine's is
        ; tested on its own)
        dump    "PSP:5", 5, 5
        exit    0

block    dw     0
block2   dw     0
buffer   times 64 db 0
