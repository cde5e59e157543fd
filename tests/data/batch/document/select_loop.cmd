// A script with control flow on a document: the document answers what the language does not.
FOR I = 1 TO 2
  SELECT ALL
NEXT I
Print done
