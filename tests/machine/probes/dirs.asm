; Drive and directory functions: make, enter, show and remove directories,
; attributes, renames, the true name, the current drive, free space, and
; the errors of each. Runs in an empty directory C:\DIRS.
%include "probe.inc"

start:
        mov     ah, 19h
        int     21h
        show    "19 current drive", ax
        mov     ah, 39h
        mov     dx, subdir
        int     21h
        check   "39 mkdir"
        mov     ah, 39h
        mov     dx, subdir
        int     21h
        check   "39 mkdir again"
        mov     ah, 39h
        mov     dx, deep
        int     21h
        check   "39 mkdir in a missing directory"
        mov     ah, 3Bh
        mov     dx, subdir
        int     21h
        check   "3B chdir"
        mov     ah, 47h
        xor     dl, dl
        mov     si, buffer
        int     21h
        check   "47 cwd"
        text    "cwd ", buffer
        mov     ah, 3Ah
        mov     dx, here
        int     21h
        check   "3A rmdir the current directory"
        mov     ah, 3Bh
        mov     dx, up
        int     21h
        check   "3B chdir .."
        mov     ah, 47h
        mov     dl, 3
        mov     si, buffer
        int     21h
        check   "47 cwd of C:"
        text    "cwd ", buffer
        mov     ah, 47h
        mov     dl, 25
        mov     si, buffer
        int     21h
        check   "47 cwd of a missing drive"
        mov     ah, 3Bh
        mov     dx, nodir
        int     21h
        check   "3B chdir missing"
        ; attributes
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, file
        int     21h
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 4300h
        mov     dx, file
        int     21h
        check   "4300 get"
        show    "CX", cx
        mov     ax, 4300h
        mov     dx, subdir
        int     21h
        check   "4300 directory"
        show    "CX", cx
        mov     ax, 4300h
        mov     dx, nofile
        int     21h
        check   "4300 missing"
        ; the file into the directory, renamed
        mov     ah, 56h
        mov     dx, file
        mov     di, moved
        int     21h
        check   "56 rename into SUB"
        mov     ah, 56h
        mov     dx, nofile
        mov     di, newname
        int     21h
        check   "56 rename a missing file"
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, file
        int     21h
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ah, 56h
        mov     dx, file
        mov     di, moved
        int     21h
        check   "56 rename onto a file"
        mov     ah, 3Ah
        mov     dx, subdir
        int     21h
        check   "3A rmdir not empty"
        mov     ah, 41h
        mov     dx, moved
        int     21h
        check   "41 delete in SUB"
        mov     ah, 41h
        mov     dx, file
        int     21h
        mov     ah, 3Ah
        mov     dx, subdir
        int     21h
        check   "3A rmdir"
        mov     ah, 3Ah
        mov     dx, subdir
        int     21h
        check   "3A rmdir again"
        ; the true name
        mov     ah, 60h
        mov     si, relative
        mov     di, buffer
        int     21h
        check   "60 truename"
        text    "name ", buffer
        ; drives
        mov     ah, 0Eh
        mov     dl, 2
        int     21h
        mov     ah, 19h
        int     21h
        show    "19 after 0E", ax
        mov     ah, 36h
        mov     dl, 25
        int     21h
        show    "36 missing drive AX", ax
        mov     ah, 36h
        xor     dl, dl
        int     21h
        cmp     ax, 0FFFFh
        verdict "36 current drive missing"
        ; a read-only file, on its own: DOSBox keeps no attributes set
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, rofile
        int     21h
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ax, 4301h
        mov     cx, 1
        mov     dx, rofile
        int     21h
        check   "4301 read-only"
        mov     ax, 4300h
        mov     dx, rofile
        int     21h
        show    "CX", cx
        mov     ax, 3D01h
        mov     dx, rofile
        int     21h
        check   "3D01 open a read-only file"
        mov     ah, 41h
        mov     dx, rofile
        int     21h
        check   "41 delete a read-only file"
        mov     ax, 4301h
        xor     cx, cx
        mov     dx, rofile
        int     21h
        check   "4301 clear"
        mov     ah, 41h
        mov     dx, rofile
        int     21h
        exit    0

subdir      db     "SUB", 0
deep     db     "NONE\SUB", 0
here     db     ".", 0
up       db     "..", 0
nodir    db     "NODIR", 0
file     db     "FILE.TXT", 0
rofile   db     "RO.TXT", 0
newname  db     "NEW.TXT", 0
nofile   db     "NOFILE.TXT", 0
moved    db     "SUB\MOVED.TXT", 0
relative db     "SUB\..\X.Y", 0
buffer   times 128 db 0
