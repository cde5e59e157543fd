// A perimeter polyline must be an open line in a plane of constant Y: the plan-view outline is
// refused, the error fails the run and nothing is saved.
W = Objects[5]
W.LateralPerimeterGeometry = "Plan"
Objects.Save("never_written.geo")
