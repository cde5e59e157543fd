// The damage-case file with the hull of its section file read by the macro word, written out again by the other, and the document saved.
IMPORTPROTEUS proteus_ship.dam
EXPORTPROTEUS proteus_written.dam
SAVE proteus_imported.geo
