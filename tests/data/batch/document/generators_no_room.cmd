// A ship hull whose parallel body leaves no room for the columns between the run and the
// entrance: the line that causes it fails the run, saying why, and nothing is saved.
C = NEW caldrin
C.Name = "Ship"
C.InteractiveUpdate = FALSE
Ship.SternOverhang = 40
Ship.PMBA = 50
Ship.PMBF = 50
Objects.Save("generators_no_room.geo")
