// A plane, two polylines it cuts and a point list: the point list is selected, moved and saved.
SELECT Cloud
MOVE X=1
SAVE planes_saved.geo
