// The three interactive network curve creators started by their class commands: without a window
// each waits for the view, the next one replaces it, the run ends them all (nothing leaked) and
// the document is saved unchanged.
cmdCreateTGeoCNCurve
cmdCreateCNCurveIntersectionSplineFit
cmdCreateCNCurveIntersectionLeastSquaresFit
Objects.Save("cncreators_script.geo")
