// The closed 10 x 3 x 2 m box (G 0.6 m above the keel, draught 0.8 m, 24.6 t) with its middle
// 2.5 m flooded (full breadth and depth, permeability 100%). Lost buoyancy: the remaining 7.5 m
// carry the weight at 0.8 x 10 / 7.5 = 1.0667 m, and the 8.2 t of floodwater act through the
// box's own centre of buoyancy, so the righting moment is 24.6 t times the wall-sided lever of the
// box at that draught (KB 0.5333, BMT 3² / (12 x 1.0667) = 0.7031); over the damaged displacement
// of 32.8 t: GZ = 0.75 sin(heel) (0.6365 + 0.3516 tan²(heel)): 0.000, 0.042, 0.084, 0.128, 0.175,
// 0.226. The damage case deleted, the next calculation is the intact box's (0.065, 0.131, ...)
// and the saved configuration names no damage case.
Select Box
FreeFloatandGZHydrostatics
Print Objects[3].DamageCaseName
Delete Flooded
Select Box
FreeFloatandGZHydrostatics
Print Objects[2].DamageCaseName
Objects.Save("free_float_damage_saved.geo")
