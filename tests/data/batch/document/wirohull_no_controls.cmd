// A hull through three stations has one panel and no volume controls: an entrance volume factor
// is kept with a warning that it does nothing, a displacement target cannot be reached, the line
// says so and fails the run, and nothing is saved.
W = NEW wirocurve
W.Name = "Fwd"
W.Add(20, 0, 0)
W.Add(20, 0, 4)
W.Add(20, 0, 8)
W = NEW wirocurve
W.Name = "Mid"
W.Add(10, 0, 0)
W.Add(10, 3, 1)
W.Add(10, 4, 8)
W = NEW wirocurve
W.Name = "Aft"
W.Add(0, 0, 0)
W.Add(0, 2.5, 1)
W.Add(0, 3, 8)
W = NEW wirohull
W.Name = "H"
H.AddCurve("Fwd")
H.AddCurve("Mid")
H.AddCurve("Aft")
Print H.CountU
H.VolumeF% = 40
Print H.VolumeF%
H.DISP = 1000
Objects.Save("wirohull_no_controls.geo")
