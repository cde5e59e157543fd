// Four attached curves and a surface over them: the top curve is moved up, the sides follow
// and the surface is generated again over the moved loop.
SELECT C2
MOVE Y=0.5
SAVE quad_saved.geo
