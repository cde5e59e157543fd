// Nothing is selected: the selected-only export finds nothing to write, says so, writes no file
// and fails the run.
Objects.ExportIGES("none.igs", TRUE)
Objects.ExportVRML("never.wrl")
