// A blend run that reaches an end of the curve has no leg to leave along: the line fails, saying
// why, and the curve is not left with a constraint it could never apply.
W = NEW wirocurve
W.Name = "Sheer"
W.Add(0, 2, 1)
W.Add(2.5, 2.2, 1.1)
W.Add(5, 2.3, 1.3)
W.Add(7.5, 2.2, 1.6)
W.Add(10, 2, 2)
W.Blend(0, 3)
Objects.Save("wiro_blend_at_end.geo")
