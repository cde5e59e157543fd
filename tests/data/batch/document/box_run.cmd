// A tank made by the BOX macro block, selected, scaled about the origin and saved.
BOX Tank
L 10
W 4
H 2
X 5
END
SELECT Tank
SCALE 2
SAVE box_saved.geo
