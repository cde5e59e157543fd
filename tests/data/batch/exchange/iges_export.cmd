// The whole document, then the selected surface alone, written by the script command.
Objects.ExportIGES("hull.igs")
Select "Hull"
Objects.ExportIGES("hull_only.igs", TRUE)
