// A mesh holding a design draught: selected, moved up, coloured and saved.
SELECT M
MOVE Z=1
M.Color=clBlue
SAVE mesh_saved.geo
