// An open group of the hull, a vent through the side given point by point and a side damage at
// the design draught, both connected to the group; the vent's opening time changed; saved.
OPENGROUP Holds
Hull
InitialWater=0.0
END
BOUNDARYOPENING Vent
BOUNDARY BEGIN
4 1.5 0.5
6 1.5 0.5
6 1.5 1
4 1.5 1
4 1.5 0.5
END
SEARCH X 3
CONNECT Holds -> SEA
COLLAPSEHEAD 2
NORMAL Y+
END
SOLASOPENING Damage
DRAUGHT 0.75
LOCATION 5
LENGTH 4
SECTIONS 5
PENETRATION B5
HULL Hull
CONNECT SEA <-> Holds
END
Vent.OPENINGTIME = 12
SAVE groups_openings_saved.geo
