// The small ship's propeller diameter optimised by Holtrop and Mennen: the shaft 1 m above the
// keel of the 2.5 m draught leaves room for a disc of 2 m; the diameter of the best efficiency
// replaces the one given, the ship is powered, and the document keeps the diameter.
CNLoftGeneration1.Selected = TRUE
cmdHoltropMennenResistance
H = HoltropMennen1
H.PropellorShaftHeight = 1
Print "Draught " H.DesignDraught
Print "Given " H.PropellorDiameter
H.PropellorOptimisation = "Pitch, Diameter"
Print "Optimised " H.PropellorDiameter
Objects.Save("holtrop_diameter.geo")
