// The small ship's resistance and powering by Holtrop and Mennen: the hull selected, the settings
// made by the analysis' command with their defaults (speeds 5 to 20 knots, design speed 15,
// diameter two thirds of the 2.5 m draught, single screw, Wageningen B, pitch and revolutions
// optimised), then changed through the settings' members and saved; the reopened document keeps
// them. The hull has no bulb: its measured bulb area is 0 until one is typed.
CNLoftGeneration1.Selected = TRUE
cmdHoltropMennenResistance
H = HoltropMennen1
Print H.Speeds
Print H.PropellorDesignSpeed
Print H.PropellorConfiguration
Print H.PropellorSeries
Print H.PropellorOptimisation
Print Int(H.PropellorDiameter * 1000 + 0.5)
Print H.BulbArea
Print H.Overrides
H.PropellorDesignSpeed = 18
H.Speeds = "(8,12,1)"
H.BulbArea = 1.5
H.PropellorShaftHeight = 1
H.PropellorOptimisation = "area, pitch, rpm"
H.WaterDensity = 1000
Print H.Overrides
Print H.PropellorOptimisation
Objects.Save("holtrop_mennen.geo")
Objects.open("holtrop_mennen.geo")
CNLoftGeneration1.Selected = TRUE
cmdHoltropMennenResistance
R = HoltropMennen1
Print R.PropellorDesignSpeed
Print R.BulbArea
Print R.Speeds
Print R.WaterDensity
Print R.Overrides
