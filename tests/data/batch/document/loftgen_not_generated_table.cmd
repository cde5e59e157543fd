// The closed small ship's hydrostatic table at its design draught, then its loft generator asked
// for its hull above its deck: the hull is not generated, and the table asked again fails naming
// the generator instead of tabulating a hull cut from the form curves (572 m3 at 2.5 m where the
// hull generated before displaced 1053 m3).
Select CNLoftGeneration1
HydrostaticCurves
CNLoftGeneration1.DesignDraught = 7
HydrostaticCurves
Print never_reached
