// The form curves block saved as it was read.
SAVE formcurves_out.geo
