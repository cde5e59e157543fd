SELECT ALL
FROBNICATE everything
SAVE never_written.geo
