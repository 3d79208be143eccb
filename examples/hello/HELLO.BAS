' HELLO.BAS - the main module of the example.
' $USES GREET.BAS SHOUT.ASM
' $INCLUDE: 'GREET.BI'
DEFINT A-Z
PRINT "Hello from the Zelmor example"
PRINT COMMAND$
CALL Greet
END
