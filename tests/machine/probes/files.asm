; Handle functions: create, open in each access, read, write, seek, close,
; delete, duplicates, times, create-new, temporary files, extended open,
; device information, and the errors of each. Runs in an empty directory.
%include "probe.inc"

start:
        ; a new file, written and read back
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, name1
        int     21h
        check   "3C create"
        mov     [handle], ax
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 10
        mov     dx, tenbytes
        int     21h
        check   "40 write 10"
        mov     ax, 4200h
        mov     bx, [handle]
        xor     cx, cx
        mov     dx, 3
        int     21h
        check   "42 seek to 3"
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 100
        mov     dx, buffer
        int     21h
        check   "3F read rest"
        dump    "bytes", buffer, 7
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 100
        mov     dx, buffer
        int     21h
        check   "3F read at end"
        mov     ax, 4202h
        mov     bx, [handle]
        mov     cx, 0FFFFh
        mov     dx, 0FFFEh
        int     21h
        check   "42 seek end-2"
        show    "DX", dx
        mov     ax, 4201h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        check   "42 seek current"
        ; a write of no bytes cuts the file
        mov     ah, 40h
        mov     bx, [handle]
        xor     cx, cx
        int     21h
        check   "40 write 0"
        mov     ax, 4202h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        check   "42 size after cut"
        mov     ax, 4400h
        mov     bx, [handle]
        int     21h
        check   "4400 file"
        show    "DX", dx
        mov     ah, 68h
        mov     bx, [handle]
        int     21h
        check   "68 commit"
        ; duplicates share the position
        mov     ah, 45h
        mov     bx, [handle]
        int     21h
        check   "45 dup"
        mov     [copy], ax
        mov     ax, 4200h
        mov     bx, [copy]
        xor     cx, cx
        mov     dx, 1
        int     21h
        mov     ax, 4201h
        mov     bx, [handle]
        xor     cx, cx
        xor     dx, dx
        int     21h
        check   "42 position through the other"
        mov     ah, 3Eh
        mov     bx, [copy]
        int     21h
        check   "3E close dup"
        mov     ah, 46h
        mov     bx, [handle]
        mov     cx, 12
        int     21h
        check   "46 force dup to 12"
        mov     ah, 3Eh
        mov     bx, 12
        int     21h
        check   "3E close 12"
        ; the time of the file, set and read back
        mov     ax, 5701h
        mov     bx, [handle]
        mov     cx, (10 << 11) | (20 << 5) | 15
        mov     dx, ((2001 - 1980) << 9) | (2 << 5) | 3
        int     21h
        check   "5701 set time"
        mov     ax, 5700h
        mov     bx, [handle]
        int     21h
        check   "5700 get time"
        call    timekept
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        check   "3E close"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        check   "3E close again"
        ; access modes
        mov     ax, 3D00h
        mov     dx, name1
        int     21h
        check   "3D00 open read"
        mov     [handle], ax
        mov     ah, 40h
        mov     bx, [handle]
        mov     cx, 1
        mov     dx, tenbytes
        int     21h
        check   "40 write to a read handle"
        mov     ax, 5700h
        mov     bx, [handle]
        int     21h
        check   "5700 time after the close"
        call    timekept
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 3D01h
        mov     dx, name1
        int     21h
        check   "3D01 open write"
        mov     [handle], ax
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 1
        mov     dx, buffer
        int     21h
        check   "3F read a write handle"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 3D02h
        mov     dx, name1
        int     21h
        check   "3D02 open both"
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 3D07h
        mov     dx, name1
        int     21h
        check   "3D07 bad access"
        mov     ax, 3D00h
        mov     dx, missing
        int     21h
        check   "3D missing file"
        mov     ax, 3D00h
        mov     dx, nodir
        int     21h
        check   "3D missing directory"
        ; create-new and the extended open
        mov     ah, 5Bh
        xor     cx, cx
        mov     dx, name1
        int     21h
        check   "5B existing"
        mov     ah, 5Bh
        xor     cx, cx
        mov     dx, name2
        int     21h
        check   "5B new"
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 6C00h
        mov     bx, 2
        xor     cx, cx
        mov     dx, 01h
        mov     si, name1
        int     21h
        check   "6C open existing"
        show    "CX", cx
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 6C00h
        mov     bx, 2
        xor     cx, cx
        mov     dx, 10h
        mov     si, name3
        int     21h
        check   "6C create missing"
        show    "CX", cx
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 6C00h
        mov     bx, 2
        xor     cx, cx
        mov     dx, 12h
        mov     si, name1
        int     21h
        check   "6C replace"
        show    "CX", cx
        mov     bx, ax
        mov     ax, 4202h
        xor     cx, cx
        xor     dx, dx
        int     21h
        check   "42 size after replace"
        mov     ah, 3Eh
        int     21h
        mov     ax, 6C00h
        mov     bx, 2
        xor     cx, cx
        mov     dx, 10h
        mov     si, name1
        int     21h
        check   "6C fail if there"
        ; a temporary file: the name is added to the directory given
        mov     ah, 5Ah
        xor     cx, cx
        mov     dx, tempdir
        int     21h
        check   "5A temporary"
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     si, tempdir
        xor     cx, cx
.length:
        lodsb
        or      al, al
        jz      .counted
        inc     cx
        jmp     .length
.counted:
        show    "name length", cx
        mov     ah, 41h
        mov     dx, tempdir
        int     21h
        check   "41 delete the temporary"
        ; devices
        mov     ax, 3D02h
        mov     dx, nul
        int     21h
        check   "3D NUL"
        mov     [handle], ax
        mov     ax, 4400h
        mov     bx, [handle]
        int     21h
        check   "4400 NUL"
        show    "DX", dx
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 10
        mov     dx, buffer
        int     21h
        check   "3F NUL"
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     ax, 4400h
        mov     bx, 1
        int     21h
        check   "4400 standard output"
        mov     ax, 4400h
        mov     bx, 99
        int     21h
        check   "4400 bad handle"
        mov     ah, 3Eh
        mov     bx, 99
        int     21h
        check   "3E bad handle"
        ; deletes
        mov     ah, 41h
        mov     dx, name1
        int     21h
        check   "41 delete"
        mov     ah, 41h
        mov     dx, name1
        int     21h
        check   "41 delete again"
        mov     ah, 41h
        mov     dx, name2
        int     21h
        mov     ah, 41h
        mov     dx, name3
        int     21h
        exit    0

; "time kept: yes" when CX:DX are the time set above.
timekept:
        say     "time kept: "
        cmp     cx, (10 << 11) | (20 << 5) | 15
        jne     .no
        cmp     dx, ((2001 - 1980) << 9) | (2 << 5) | 3
        jne     .no
        say     "yes"
        jmp     newline
.no:    say     "no"
        jmp     newline

name1   db      "PROBE1.TXT", 0
name2   db      "PROBE2.TXT", 0
name3   db      "PROBE3.TXT", 0
missing db      "NOSUCH.TXT", 0
nodir   db      "NODIR\X.TXT", 0
nul     db      "NUL", 0
tempdir db      ".\", 0
        times   16 db 0
tenbytes db     "0123456789"
handle  dw      0
copy    dw      0
buffer  times   128 db 0
