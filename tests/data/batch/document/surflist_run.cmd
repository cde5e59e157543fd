// A surface list selected, coloured red and saved.
SELECT Hull
Hull.Color=clRed
SAVE surflist_saved.geo
