// Moving by the largest number twice would carry the keel beyond it: the second move is refused
// at its line, naming the command, and the run stops before the second save.
SELECT ALL
MOVE X=1e308
SAVE moved_once.geo
MOVE X=1e308
SAVE never_written.geo
