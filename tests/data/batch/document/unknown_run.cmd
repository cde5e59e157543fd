// Unknown blocks are kept as they were read. DELETE names no entity here: WALL1 only holds the
// letters ALL, so nothing is deleted.
SELECT ALL
DELETE WALL1
MESSAGE still three
SAVE unknown_saved.geo
