// A named B-spline taken down to one point by script lines is kept, and so is the ruled surface
// on it; the points added back give the curve its shape again.
C1.Delete(3)
C1.Delete(2)
C1.Delete(1)
Print C1.Count
Objects.Save("curve_surfaces_first.geo")
C1.Add(1,0,0.5)
C1.Add(2,0,0.5)
C1.Add(3,0,0)
Print C1.Count
Objects.Save("curve_surfaces_second.geo")
