// The least-squares network curve fit of a polyline of 80 samples along a wave (amplitude 1 and
// 0.2): the fit follows the wave, and the saved document holds the fitted curve.
Wave.Selected = TRUE
cmdCreateCNCurveLeastSquaresFit
Objects.Save("lsfit_wave_saved.geo")
