' BROKEN.BAS - the example with a deliberate compile error.
' $INCLUDE: 'GREET.BI'
DEFINT A-Z
count = LEN("Zelmor"
PRINT count
END
