; SHOUT.ASM - an assembler routine called from BASIC.
.MODEL MEDIUM, BASIC
.CODE
PUBLIC Shout
Shout PROC
        ret
Shout ENDP
END
