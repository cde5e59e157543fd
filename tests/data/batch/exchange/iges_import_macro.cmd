// The macro keyword reads the file the macro export wrote.
IMPORTIGES macro_hull.igs
SAVE macro_imported.geo
