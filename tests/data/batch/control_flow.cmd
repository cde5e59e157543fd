// A batch script: loops, conditions, labels and subroutines.
Print start
FOR I = 1 TO 3
  IF I = 2 THEN Print two ELSE Print I
NEXT I
FOR X = 0 TO 1 STEP 0.25
  Passes = 1
NEXT X
N = 0
DO UNTIL N = 3
  N = N + 1
LOOP
Print N
IF N = 1 THEN
  Print wrong
ELSEIF N = 3 THEN
  Print three
ELSE
  Print wrong
ENDIF
S = "http://example"   // the slashes in quotes are no comment
Print S
GOSUB Finish
Print back
STOP
Print never
LABEL Finish
Print in subroutine
RETURN
