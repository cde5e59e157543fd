// Three stations made as constraint-driven curves by script lines, held by a plane, a straight
// run and an offset from another station; a surface through them; saved, reopened and checked
// again; the middle station is moved after the reopening. The keel is an earlier document's
// curve block, read as a constraint-driven curve whose straight run holds its points on the chord.
Print Keel.ConstraintCount
Print Keel.Constraint(0)
Dev = Abs(Keel[1].z) + Abs(Keel[2].z)
GOSUB Report
// The aft station: in the plane X = 0 through its first point, its top three points straight.
W = NEW wirocurve
W.Name = "Aft"
W.Add(0, 0, 0)
W.Add(0.4, 1, 0)
W.Add(0, 1.8, 0.4)
W.Add(-0.2, 2.3, 1.2)
W.Add(0, 2, 2)
Aft.Plane("X")
Aft.Straight(2, 4)
Print Aft.ConstraintCount
Print Aft.Constraint(0)
Print Aft.Constraint(1)
// Independent checks: every X on the plane, point 3 on the chord from point 2 to point 4.
Dev = Abs(Aft[0].x)
FOR I = 1 TO 4
  Dev = Dev + Abs(Aft[I].x)
NEXT I
GOSUB Report
Cross = (Aft[3].y - Aft[2].y) * (Aft[4].z - Aft[2].z) - (Aft[3].z - Aft[2].z) * (Aft[4].y - Aft[2].y)
Dev = Abs(Cross)
GOSUB Report
// A straight run toggled twice is gone again, and comes back.
Aft.Straight(2, 4)
Print Aft.ConstraintCount
Aft.Straight(2, 4)
// The middle station, held in X = 5.
W = NEW wirocurve
W.Name = "Mid"
W.Add(5, 0, 0)
W.Add(5, 1.5, 0)
W.Add(5.3, 2.4, 0.5)
W.Add(5, 2.5, 1.3)
W.Add(5, 2.5, 2)
Mid.Plane("X")
Print Mid[2].x
Print Mid.PlaneParameter
// The forward station follows the middle one's Y and Z, offset along X.
W = NEW wirocurve
W.Name = "Fwd"
W.Add(10, 0, 0)
W.Add(10, 0.5, 0)
W.Add(10, 0.9, 0.6)
W.Add(10, 1.1, 1.2)
W.Add(10, 1.2, 2)
Fwd.Offset("Mid", "X")
Print Fwd.Constraint(0)
Dev = Abs(Fwd[0].x - 10)
FOR I = 0 TO 4
  Dev = Dev + Abs(Fwd[I].y - Mid[I].y) + Abs(Fwd[I].z - Mid[I].z) + Abs(Fwd[I].x - 10)
NEXT I
GOSUB Report
// Moving the middle station's point moves the forward one's with it.
Mid[3].y = 2.6
Print Fwd[3].y
// Every station is a control curve of the surface.
Print Mid.SurfaceOperation
Aft.Selected = TRUE
Mid.Selected = TRUE
Fwd.Selected = TRUE
cmdCreateTGeoWiroSurface
WiroSurface1.Name = "Hull"
Print Hull.CurveCount
Print Hull.Curve(0)
Print Hull.Curve(2)
Print Hull.CountU
Print Hull.CountV
GOSUB CheckEdges
Hull.DrawCurves = TRUE
Objects.Save("wiro_saved.geo")
// Reopened, the curves keep their constraints and the surface its curves and edges.
Objects.open("wiro_saved.geo")
Print Hull.CurveCount
Print Hull.DrawCurves
Print Aft.ConstraintCount
Print Fwd[3].y
GOSUB CheckEdges
// The reopened curves still follow one another, and the surface follows them.
Mid[1].y = 1.2
Print Fwd[1].y
GOSUB CheckEdges
Objects.Save("wiro_second.geo")
STOP

// The surface runs across the stations in U, forward (U = 0) to aft (U = 1), and along them in V:
// its two U edges are the outer stations, point for point at every parameter.
LABEL CheckEdges
Dev = Abs(Hull.F(0, 0).x - Fwd[0].x)
FOR T = 0 TO 2 STEP 0.125
  Dev = Dev + Abs(Hull.F(0, T).x - Fwd.Ft(T).x) + Abs(Hull.F(0, T).y - Fwd.Ft(T).y) + Abs(Hull.F(0, T).z - Fwd.Ft(T).z)
  Dev = Dev + Abs(Hull.F(1, T).x - Aft.Ft(T).x) + Abs(Hull.F(1, T).y - Aft.Ft(T).y) + Abs(Hull.F(1, T).z - Aft.Ft(T).z)
NEXT T
GOSUB Report
RETURN

// A deviation is written as "within" when below 1E-9, else as its value.
LABEL Report
IF Dev < 1E-9 THEN
  Print within
ELSE
  Print Dev
ENDIF
RETURN
