// The seven-curve Wiro hull asked for 6000 t, more than its entrance and run volume controls can
// give it: the hull is generated as near as they reach, and a warning names the displacement asked
// and the one the hull reaches; the run fails.
H.DISP=6000
SAVE wirohull_target_missed.geo
