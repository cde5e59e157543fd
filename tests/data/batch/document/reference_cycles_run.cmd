// A macro imports the document of reference cycles into itself: each copied cycle is broken as
// the original was, and everything is saved.
IMPORT reference_cycles.geo
SAVE cycles_macro_imported.geo
