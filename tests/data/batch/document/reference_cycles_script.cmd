// Every cycle of references in the document is broken where it closes, with a warning naming
// the entities; the rest loads and saves. Reopening and importing the document take the same road.
Objects.List
Objects.Save("cycles_saved.geo")
Objects.open("reference_cycles.geo")
Objects.List
Objects.Import("reference_cycles.geo")
Objects.List
Objects.Save("cycles_imported.geo")
