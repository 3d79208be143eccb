; Find-first and find-next with the transfer area: masks, wildcards, the
; entries "." and "..", the fields of a found entry, and the errors.
%include "probe.inc"

start:
        mov     ah, 39h
        mov     dx, subdir
        int     21h
        mov     dx, name1
        call    make
        mov     dx, name2
        call    make
        mov     dx, name3
        call    make
        mov     ah, 1Ah
        mov     dx, area
        int     21h
        mov     ah, 2Fh
        int     21h
        cmp     bx, area
        verdict "2F gives the area set"
        mov     dx, allbas
        xor     cx, cx
        call    list
        mov     dx, all
        mov     cx, 10h
        call    list
        mov     dx, all
        xor     cx, cx
        call    list
        mov     dx, one
        xor     cx, cx
        call    list
        mov     dx, nothing
        xor     cx, cx
        call    list
        mov     dx, nopath
        xor     cx, cx
        call    list
        mov     dx, insub
        mov     cx, 10h
        call    list
        ; the fields of a found entry
        mov     ah, 4Eh
        xor     cx, cx
        mov     dx, one
        int     21h
        check   "4E one"
        dump    "attribute", area + 15h, 1
        dump    "size", area + 1Ah, 4
        text    "name ", area + 1Eh
        mov     ah, 4Fh
        int     21h
        check   "4F after the last"
        exit    0

; Creates the file at DX with 5 bytes.
make:
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 5
        mov     dx, five
        int     21h
        mov     ah, 3Eh
        int     21h
        ret

; Lists the names matching DX with mask CX, then the error that ends the list.
list:
        push    dx
        mov     si, dx
        say     "list "
        call    print
        call    newline
        pop     dx
        mov     ah, 4Eh
        int     21h
.next:  jc      .end
        text    "  ", area + 1Eh
        mov     ah, 4Fh
        int     21h
        jmp     .next
.end:   show    "  ends with", ax
        ret

subdir     db      "SUB", 0
name1   db      "ONE.BAS", 0
name2   db      "TWO.BAS", 0
name3   db      "THREE.TXT", 0
allbas  db      "*.BAS", 0
all     db      "*.*", 0
one     db      "ONE.BAS", 0
nothing db      "*.XYZ", 0
nopath  db      "NOPATH\*.*", 0
insub   db      "SUB\*.*", 0
five    db      "12345"
area    times 128 db 0
