// A ship whose bilge radius is typed larger than the ship is deep: the line is refused, naming
// the bound, the run fails and nothing is saved.
S = NEW caldrin
S.Name = "Ship"
S.InteractiveUpdate = FALSE
Ship.BilgeRadius = 3
Ship.BilgeRadius = 12
Objects.Save("caldrin_bilge_over_depth.geo")
