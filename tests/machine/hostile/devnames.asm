; Device names where host entries of those names are, or would be made:
; no directory COM1 is made, none removed; no file is renamed to or from a
; device's name; nothing is said of a host file of such a name, nor of a
; FIFO or a host device, which are no files of the DOS view.
%include "probe.inc"

start:
        mov     ah, 39h
        mov     dx, com1
        int     21h
        check   "39 COM1"
        mov     ah, 39h
        mov     dx, subnul
        int     21h
        check   "39 SUB\NUL.X"
        mov     ah, 3Ah
        mov     dx, lpt1
        int     21h
        check   "3A LPT1"
        mov     ah, 56h
        mov     dx, keep
        mov     di, subcon
        int     21h
        check   "56 to SUB\CON.TXT"
        mov     ah, 56h
        mov     dx, prntxt
        mov     di, other
        int     21h
        check   "56 from PRN.TXT"
        mov     ah, 56h
        mov     dx, aux
        mov     di, other
        int     21h
        check   "56 from AUX"
        mov     ax, 4300h
        mov     dx, prntxt
        int     21h
        check   "4300 PRN.TXT"
        mov     ax, 4300h
        mov     dx, fifo
        int     21h
        check   "4300 a FIFO"
        mov     ax, 4300h
        mov     dx, zero
        int     21h
        check   "4300 a host device"
        mov     ax, 3D00h
        mov     dx, zero
        int     21h
        check   "3D00 a host device"
        exit    0

com1    db      "COM1", 0
subnul  db      "SUB\NUL.X", 0
lpt1    db      "LPT1", 0
keep    db      "KEEP.TXT", 0
subcon  db      "SUB\CON.TXT", 0
prntxt  db      "PRN.TXT", 0
aux     db      "AUX", 0
other   db      "OTHER.TXT", 0
fifo    db      "FIFO", 0
zero    db      "ZERO", 0
