// The wind drag coefficients of a small ship described by named outlines: a hull side and a
// deckhouse (lateral, the deckhouse as superstructure), a transverse section and an open sheer
// line. The settings read from the document are shown by the analysis' command, changed through
// their members (two masts, the sheer line as the lateral perimeter), saved and read back.
cmdIsherwood
W = Objects[5]
Print W.Masts
Print W.LateralPerimeter
W.Masts = 2
W.LateralPerimeterGeometry = "Sheer"
Print W.LateralPerimeter
cmdIsherwood
Objects.Save("windage_saved.geo")
Objects.Open("windage_saved.geo")
R = Objects[5]
Print R.Masts
Print R.LateralPerimeterGeometry
Print R.LateralPerimeter
cmdIsherwood
