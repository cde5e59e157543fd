// The least-squares network curve fit started on the selected polyline: without a window the
// operation waits for its side panel, so the document is saved unchanged and the run ends cleanly.
Sheer.Selected = TRUE
cmdCreateCNCurveLeastSquaresFit
Objects.Save("lsfit_script.geo")
