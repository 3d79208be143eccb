' GREET.BI - declarations shared by the modules.
DECLARE SUB Greet ()
DECLARE SUB Shout (text AS STRING)
