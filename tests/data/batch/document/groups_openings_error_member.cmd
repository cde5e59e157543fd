// An open group naming an entity the document lacks fails with that name in capitals.
OPENGROUP Holds
Hull
Keel
END
SAVE not_saved.geo
