// The deck export completes its model in a window: without a display it says so, writes nothing
// and the run stops before the save.
Pontoon.Selected = TRUE
Float.Selected = TRUE
Objects.ExportAqwaDAT
Objects.Save("never_written.geo")
