// A connection without a dash is refused and fails the run.
BOUNDARYOPENING Vent
BOUNDARY BEGIN
4 1.5 0.5
6 1.5 0.5
6 1.5 1
4 1.5 0.5
END
CONNECT Holds > SEA
END
SAVE not_saved.geo
