MESSAGE first
FROBNICATE
SAVE never_written.geo
