// Unknown blocks are kept as they were read.
SELECT ALL
MESSAGE still three
SAVE unknown_saved.geo
