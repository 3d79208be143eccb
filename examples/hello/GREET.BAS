' GREET.BAS - a second module, pulled in by HELLO.BAS.
' $OPTION /E
' $INCLUDE: 'GREET.BI'
SUB Greet STATIC
    PRINT "Greetings from the second module"
END SUB
