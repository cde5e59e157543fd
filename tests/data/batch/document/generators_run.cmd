// A yacht hull and a ship hull made by script lines on an empty document, generated, saved and
// reopened. Their surfaces are measured by the hydrostatics of the generated net: the yacht's
// displacement against the one its parameters ask for (LWL x Draught x BWL x Cp x Cm), the ship's
// block coefficient against a merchant form's range, and the reopened nets against the same hulls
// generated again.
M = NEW marlune
M.Name = "Yacht"
Print Yacht.Parameters.Count
Print Yacht.Parameters[0].Name
M.LWL = 9.5
M.Generate
Target = Yacht.LWL * Yacht.Draught * Yacht.BWL * Yacht.Cp * Yacht.Cm
VM = Yacht.Hydrostatics.Volume
XM = Yacht.Hydrostatics.LCB
Rel = Abs(VM - Target) / Target
IF Rel < 0.02 THEN
  Print yacht_displaces_its_target
ELSE
  Print VM
  Print Target
ENDIF
C = NEW caldrin
C.Name = "Ship"
Print Ship.Parameters[0].Name
C.Bulb = TRUE
C.InteractiveUpdate = TRUE
Print Ship.Parameters.Count
VC = Ship.Hydrostatics.Volume
XC = Ship.Hydrostatics.LCB
Cb = VC / (Ship.LBP * Ship.Beam * Ship.Draught)
IF Abs(Cb - 0.725) < 0.175 THEN
  Print ship_block_coefficient_in_range
ELSE
  Print Cb
ENDIF
Objects.Save("g.geo")
// Reopened: both nets are back as saved, shown without regenerating; generated again in the
// reopened document they calculate the same.
Objects.open("g.geo")
VM = Yacht.Hydrostatics.Volume
XM = Yacht.Hydrostatics.LCB
VC = Ship.Hydrostatics.Volume
XC = Ship.Hydrostatics.LCB
Yacht.Generate
Ship.Generate
D = Abs(Yacht.Hydrostatics.Volume - VM) + Abs(Yacht.Hydrostatics.LCB - XM)
D = D + Abs(Ship.Hydrostatics.Volume - VC) / VC + Abs(Ship.Hydrostatics.LCB - XC)
IF D < 1e-4 THEN
  Print same_nets_after_reopening
ELSE
  Print D
ENDIF
Print Ship.Bulb
Print Yacht.LWL
