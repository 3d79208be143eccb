; Paths written with '/', as C compilers of the time write them: DOS takes
; '/' for a backslash in every path of INT 21h (create, open, find, make,
; enter and remove directories, attributes, renames, deletes, the true
; name), and what it gives back has backslashes. Runs in an empty
; directory C:\PATHS.
%include "probe.inc"

start:
        mov     ah, 39h
        mov     dx, subdir
        int     21h
        check   "39 mkdir ./SUB"
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, infile
        int     21h
        check   "3C create SUB/A.TXT"
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 5
        mov     dx, five
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     ax, 3D00h
        mov     dx, full
        int     21h
        check   "3D open C:/PATHS/SUB/A.TXT"
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, 16
        mov     dx, buffer
        int     21h
        check   "3F read"
        mov     ah, 3Eh
        int     21h
        mov     ax, 4300h
        mov     dx, rooted
        int     21h
        check   "4300 /PATHS/SUB/A.TXT"
        mov     ah, 1Ah
        mov     dx, area
        int     21h
        mov     ah, 4Eh
        xor     cx, cx
        mov     dx, pattern
        int     21h
        check   "4E find SUB/*.TXT"
        text    "found ", area + 1Eh
        mov     ah, 60h
        mov     si, dotted
        mov     di, buffer
        int     21h
        check   "60 truename C:/PATHS/./SUB/A.TXT"
        text    "name ", buffer
        mov     ah, 56h
        mov     dx, infile
        mov     di, renamed
        int     21h
        check   "56 rename to SUB/B.TXT"
        mov     ah, 3Bh
        mov     dx, subdir
        int     21h
        check   "3B chdir ./SUB"
        mov     ah, 47h
        xor     dl, dl
        mov     si, buffer
        int     21h
        check   "47 cwd"
        text    "cwd ", buffer
        mov     ah, 3Bh
        mov     dx, up
        int     21h
        check   "3B chdir ../"
        mov     ah, 41h
        mov     dx, renamed
        int     21h
        check   "41 delete SUB/B.TXT"
        mov     ah, 3Ah
        mov     dx, subdir
        int     21h
        check   "3A rmdir ./SUB"
        exit    0

subdir   db     "./SUB", 0
infile   db     "SUB/A.TXT", 0
full     db     "C:/PATHS/SUB/A.TXT", 0
rooted   db     "/PATHS/SUB/A.TXT", 0
pattern  db     "SUB/*.TXT", 0
dotted   db     "C:/PATHS/./SUB/A.TXT", 0
renamed  db     "SUB/B.TXT", 0
up       db     "../", 0
five     db     "hello"
area     times 43 db 0
buffer   times 128 db 0
