; Names longer than DOS allows (80 bytes or more up to the zero), each of
; which, cut to 79 bytes, would name IN.TXT: every call refuses them with
; "path not found", as DOSBox does (this one runs among the service probes
; too). A name of 79 bytes is taken.
%include "probe.inc"

%define loop14 "\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\..\A\.."

start:
        mov     ah, 5Bh                 ; IN.TXT and SUB, unless they are there
        xor     cx, cx
        mov     dx, fits79
        int     21h
        jc      .made
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 6
        mov     dx, kept
        int     21h
        mov     ah, 3Eh
        int     21h
.made:  mov     ah, 39h
        mov     dx, subdir
        int     21h
        mov     ah, 41h
        mov     dx, toolong
        int     21h
        check   "41 delete"
        mov     ax, 3D00h
        mov     dx, toolong
        int     21h
        check   "3D open"
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, toolong
        int     21h
        check   "3C create"
        mov     ax, 4301h
        xor     cx, cx
        mov     dx, toolong
        int     21h
        check   "4301 attributes"
        mov     ah, 56h
        mov     dx, toolong
        mov     di, other
        int     21h
        check   "56 rename from"
        mov     ah, 56h
        mov     dx, other
        mov     di, toolong
        int     21h
        check   "56 rename to"
        mov     ah, 39h
        mov     dx, toolong
        int     21h
        check   "39 make directory"
        mov     ah, 4Eh
        xor     cx, cx
        mov     dx, toolong
        int     21h
        check   "4E find"
        mov     ah, 60h
        mov     si, toolong
        mov     di, buffer
        int     21h
        check   "60 true name"
        mov     ax, 6C00h
        mov     bx, 2
        xor     cx, cx
        mov     dx, 12h
        mov     si, toolong
        int     21h
        check   "6C replace"
        mov     ah, 5Ah
        xor     cx, cx
        mov     dx, longdir
        int     21h
        check   "5A temporary in a long directory"
        mov     ax, 3D00h
        mov     dx, fits79
        int     21h
        check   "3D open 79 bytes"
        exit    0

; 79 bytes that name C:\IN.TXT (70 of them name nothing more), then what
; the toolong name means: C:\NOTHERE.TXT.
toolong    db      "\IN.TXT", loop14, "\.", "\..\NOTHERE.TXT", 0
fits79    db      "\IN.TXT", loop14, "\.", 0
other   db      "OTHER.TXT", 0
kept    db      "kept", 13, 10
subdir  db      "SUB", 0
; 74 bytes: a temporary name of 8 added to it passes 79
longdir db      "SUB", loop14, "\", 0
        times   16 db 0
buffer  times   128 db 0
