// The interactive network curve creator needs picks in the 3D view: the run fails at its line.
cmdCreateTGeoCNCurve
cmdCreateCNCurveIntersectionSplineFit
cmdCreateCNCurveIntersectionLeastSquaresFit
Objects.Save("cncreators_script.geo")
