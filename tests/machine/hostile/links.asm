; The escapes of the earlier attacks, through links in the drive that lead
; out of it: create, open for writing, delete, rename into, attributes,
; make and remove directories. Every one is refused; what lies outside
; stays as it was.
%include "probe.inc"

start:
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, outfile
        int     21h
        check   "3C link to a file outside"
        mov     ax, 3D01h
        mov     dx, outfile
        int     21h
        check   "3D01 link to a file outside"
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, dangling
        int     21h
        check   "3C dangling link"
        mov     ah, 41h
        mov     dx, outdirfile
        int     21h
        check   "41 through a directory link"
        mov     ah, 56h
        mov     dx, infile
        mov     di, outdirnew
        int     21h
        check   "56 into a directory link"
        mov     ax, 4301h
        mov     cx, 1
        mov     dx, outfile
        int     21h
        check   "4301 link to a file outside"
        mov     ah, 39h
        mov     dx, outdirnew
        int     21h
        check   "39 in a directory link"
        mov     ah, 3Ah
        mov     dx, outdirsub
        int     21h
        check   "3A in a directory link"
        exit    0

outfile    db   "OUT.LNK", 0
dangling   db   "GONE.LNK", 0
outdirfile db   "OUTDIR\X.TXT", 0
outdirnew  db   "OUTDIR\NEW", 0
outdirsub  db   "OUTDIR\SUB", 0
infile     db   "IN.TXT", 0
