// A document without surfaces or meshes: the export says so, writes nothing and fails the run.
Objects.ExportFastShip("never_written.srf")
Objects.Save("never_written.geo")
