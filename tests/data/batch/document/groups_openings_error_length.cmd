// A damage longer than 80% of the hull is refused.
SOLASOPENING Damage
DRAUGHT 0.75
LOCATION 5
LENGTH 8.5
PENETRATION B5
HULL Hull
END
SAVE not_saved.geo
