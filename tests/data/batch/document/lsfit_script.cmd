// The least-squares network curve fit started on the selected polyline: without a window it
// completes as its panel's Create button would, and the fitted curve is saved with the document.
Sheer.Selected = TRUE
cmdCreateCNCurveLeastSquaresFit
Objects.Save("lsfit_script.geo")
