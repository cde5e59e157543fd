// The closed box mesh, 10 x 3 x 2 m: its lines plan made by the command with the box selected,
// asked for again (the same settings entity), saved, the saved document reopened and saved again.
Select Box
cmdLinesPlan
cmdLinesPlan
Objects.Save("linesplan_saved.geo")
Objects.open("linesplan_saved.geo")
Objects.Save("linesplan_second.geo")
