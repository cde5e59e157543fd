// While the sheer line gives the lateral perimeter a typed perimeter cannot take its place: the
// refusal is an error, fails the run and nothing is saved.
W = Objects[5]
W.LateralPerimeterGeometry = "Sheer"
W.LateralPerimeter = 10
Objects.Save("never_written.geo")
