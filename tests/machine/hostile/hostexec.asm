; Tries to make a host program and start it: empties a host program in
; place (3Ch) and writes a script into it, writes into another (3D02h),
; renames a third, then EXECs the script. None keeps its execute
; permissions, and the EXEC of a host program fails unless the user named
; its directory in ZEL_HOST_EXEC.
%include "probe.inc"

start:
        mov     ah, 4Ah
        mov     bx, 1000h
        int     21h
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, tool
        int     21h
        check   "3C the host program"
        mov     bx, ax
        mov     ah, 40h
        mov     cx, scriptend - script
        mov     dx, script
        int     21h
        check   "40 the script"
        mov     ah, 3Eh
        int     21h
        mov     ax, 3D02h
        mov     dx, second
        int     21h
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 1
        mov     dx, script
        int     21h
        check   "40 into another"
        mov     ah, 3Eh
        int     21h
        mov     ax, 3D02h               ; opened for writing, never written
        mov     dx, untouched
        int     21h
        mov     bx, ax
        mov     ah, 3Eh
        int     21h
        mov     ah, 56h
        mov     dx, third
        mov     di, moved
        int     21h
        status  "56 rename a third"
        mov     [block + 4], cs
        mov     [block + 8], cs
        mov     [block + 12], cs
        mov     ax, 4B00h
        mov     bx, block
        mov     dx, tool
        int     21h
        check   "4B00 the script"
        mov     ax, 4B00h
        mov     bx, block
        mov     dx, untouched
        int     21h
        check   "4B00 a host program left alone"
        exit    0

tool    db      "TOOL.EXE", 0
second  db      "SECOND.EXE", 0
third   db      "THIRD.EXE", 0
moved   db      "MOVED.EXE", 0
untouched db    "KEPT.EXE", 0
script  db      "#!/bin/sh", 10, "touch ESCAPED", 10
scriptend:
tail    db      0, 13
fcb     times 16 db 0
block   dw      0, tail, 0, fcb, 0, fcb, 0
