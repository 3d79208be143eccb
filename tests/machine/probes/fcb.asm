; The file control block functions, DOS's first file calls: create, open,
; close, sequential and random records, blocks of records, the size in
; records, the random record, short records and transfers that pass the
; end of the transfer area's segment, renames with wildcards, searches,
; deletes. Runs in an empty directory C:\FCB.
%include "probe.inc"

; Prints AL after an FCB call: "TEXT AL=hh".
%macro al_is 1
        push    ax
        push    si
        mov     si, %%text
        call    print
        say     " AL="
        call    hex8
        call    newline
        pop     si
        pop     ax
        jmp     %%over
%%text: db      %1, 0
%%over:
%endmacro

; Prints the current block, record, record size, file size and random
; record of the FCB.
%macro fields 1
        say     %1
        mov     ax, [fcb + 0Ch]
        call    space
        call    hex16
        mov     al, [fcb + 20h]
        call    space
        call    hex8
        mov     ax, [fcb + 0Eh]
        call    space
        call    hex16
        mov     ax, [fcb + 12h]
        call    space
        call    hex16
        mov     ax, [fcb + 10h]
        call    hex16
        mov     ax, [fcb + 23h]
        call    space
        call    hex16
        mov     ax, [fcb + 21h]
        call    hex16
        call    newline
%endmacro

start:
        mov     sp, 0F000h      ; the top of the segment is the transfer area's below
        mov     ah, 1Ah
        mov     dx, area
        int     21h
        ; a new file of three records of 10 bytes
        mov     ah, 16h
        mov     dx, fcb
        int     21h
        al_is   "16 create"
        dump    "drive", fcb, 1
        fields  "fields"
        mov     word [fcb + 0Eh], 10
        mov     si, records
        mov     cx, 3
.write: push    cx
        push    si
        mov     di, area
        mov     cx, 10
        rep     movsb
        mov     ah, 15h
        mov     dx, fcb
        int     21h
        al_is   "15 write"
        pop     si
        add     si, 10
        pop     cx
        loop    .write
        fields  "after 3"
        mov     ah, 24h
        mov     dx, fcb
        int     21h
        fields  "24"
        mov     ah, 10h
        mov     dx, fcb
        int     21h
        al_is   "10 close"
        ; open again and read it through
        mov     byte [fcb], 0
        mov     ah, 0Fh
        mov     dx, fcb
        int     21h
        al_is   "0F open"
        dump    "drive", fcb, 1
        fields  "fields"
        mov     word [fcb + 0Eh], 10
        mov     byte [fcb + 20h], 0     ; an open leaves the record to the program
        mov     cx, 4
.read:  push    cx
        mov     ah, 14h
        mov     dx, fcb
        int     21h
        al_is   "14 read"
        dump    "data", area, 10
        pop     cx
        loop    .read
        ; random records: the second, then a short last one of 7 bytes
        mov     word [fcb + 21h], 1
        mov     word [fcb + 23h], 0
        mov     ah, 21h
        mov     dx, fcb
        int     21h
        al_is   "21 read record 1"
        dump    "data", area, 10
        fields  "fields"
        mov     word [fcb + 0Eh], 7
        mov     word [fcb + 21h], 4
        mov     byte [area + 5], 55h
        mov     ah, 21h
        mov     dx, fcb
        int     21h
        al_is   "21 read a short record"
        dump    "data", area, 7
        mov     ah, 23h
        mov     dx, fcb
        int     21h
        al_is   "23 size"
        fields  "fields"
        ; blocks of records
        mov     word [fcb + 0Eh], 10
        mov     word [fcb + 21h], 4
        mov     si, records
        mov     di, area
        mov     cx, 20
        rep     movsb
        mov     ah, 28h
        mov     cx, 2
        mov     dx, fcb
        int     21h
        al_is   "28 write 2 at 4"
        show    "CX", cx
        fields  "fields"
        mov     word [fcb + 21h], 0
        mov     ah, 27h
        mov     cx, 9
        mov     dx, fcb
        int     21h
        al_is   "27 read 9 at 0"
        show    "CX", cx
        fields  "fields"
        mov     word [fcb + 21h], 2
        mov     ah, 28h
        xor     cx, cx
        mov     dx, fcb
        int     21h
        al_is   "28 write none at 2"
        fields  "fields"
        ; a transfer that would pass the end of the area's segment
        mov     ah, 1Ah
        mov     dx, 0FFF0h
        int     21h
        mov     word [fcb + 21h], 0
        mov     ah, 27h
        mov     cx, 2
        mov     dx, fcb
        int     21h
        al_is   "27 2 at FFF0"
        show    "CX", cx
        mov     ah, 1Ah
        mov     dx, area
        int     21h
        mov     ah, 10h
        mov     dx, fcb
        int     21h
        al_is   "10 close"
        ; the size of the file that is left, in records of 128 bytes
        mov     word [fcb + 0Eh], 128
        mov     ah, 23h
        mov     dx, fcb
        int     21h
        al_is   "23 size"
        fields  "fields"
        ; rename with a wildcard, searches, deletes
        mov     ah, 17h
        mov     dx, rename
        int     21h
        al_is   "17 rename"
        mov     ah, 17h
        mov     dx, rename
        int     21h
        al_is   "17 rename again"
        mov     ah, 11h
        mov     dx, pattern
        int     21h
        al_is   "11 first"
        dump    "found", area, 12
        mov     ax, [area + 1Dh]
        show    "size", ax
        mov     ah, 12h
        mov     dx, pattern
        int     21h
        al_is   "12 next"
        mov     ah, 39h
        mov     dx, subdir
        int     21h
        mov     ah, 11h
        mov     dx, extended
        int     21h
        al_is   "11 extended, directories"
        dump    "found", area, 19
        mov     ah, 13h
        mov     dx, renamed
        int     21h
        al_is   "13 delete"
        mov     ah, 13h
        mov     dx, renamed
        int     21h
        al_is   "13 delete again"
        mov     ah, 0Fh
        mov     dx, renamed
        int     21h
        al_is   "0F open a missing file"
        mov     ah, 3Ah
        mov     dx, subdir
        int     21h
        exit    0

fcb      db     0, "FCBTEST DAT"
         times 25 db 0
rename   db     0, "FCBTEST DAT", 0, 0, 0, 0, 0, "????????NEW"
         times 9 db 0
renamed  db     0, "FCBTEST NEW"
         times 25 db 0
pattern  db     0, "FCB????????"
         times 25 db 0
extended db     0FFh, 0, 0, 0, 0, 0, 10h, 0, "SUB        "
         times 25 db 0
subdir   db     "SUB", 0
records  db     "first rec second rc third rec!"
area     times 128 db 0
