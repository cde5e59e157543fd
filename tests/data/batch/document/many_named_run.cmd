// Every entity copied one up: the copies take the next free names. The file imported again
// beside them: its entities are renamed past every name present.
SELECT ALL
MOVE Z=1 COPY
SAVE many_named_saved.geo
IMPORT many_named.geo
SAVE many_named_imported.geo
