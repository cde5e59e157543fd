// COPY of a compartment keeps every attribute: the copy is drawn as a compartment too.
SELECT ALL
MOVE X=10 COPY
SAVE compartment_copied.geo
