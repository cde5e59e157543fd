// The B-spline hull (10 m long, half breadth 0.85 m, Z 0.25 to 1.5 m): its table of offsets made by the
// command with the hull selected, asked for again (the same table entity), saved, the saved
// document reopened and saved again.
Select Hull
cmdCreateTableOfOffsets
cmdCreateTableOfOffsets
Objects.Save("offsets_saved.geo")
Objects.open("offsets_saved.geo")
Objects.Save("offsets_second.geo")
