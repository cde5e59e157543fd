// A polyline and a B-spline built from variables; their points and crossings are printed.
Rise = 0.5
Hull = NEW Polyline
FOR I = 0 TO 4
  Hull.Add(I, I * Rise, 0)
NEXT I
Print Hull.Count
Print Hull.Length
Print Hull[2]
Hull[2] = [2, 1, 0.25]
Print Hull.points[2].z
Print Hull.Ft(0.5)
Print Hull.Fx(2.5)
Print Hull.Fy(1.5).x
Top = [1.5, 2, 0]
Arch = NEW BSpline
Arch.Add(0, 0, 0)
Arch.Add(Top - [0.5, 0, 0])
Arch.Add(Top + [0.5, 0, 0])
Arch.Add(3, 0, 0)
Print Arch.Order
Print Arch.Knot
Print Arch.Fx(1.5)
Print Arch.Fx(0.75).y
Arch.RaiseOrder(5)
Print Arch.Count
Print Arch.Fx(1.5).y
