// The Crossnet ship with a bulbous stem whose flats and sections are tied to control points that
// their hosts pass beside (loading it says "Incorrect Referenced Control Point"). The
// transformation measures the hull as the document does, and merging back the hull it was given,
// unchanged, leaves the document as it was opened: its curves keep their ties and the hull its
// volume.
V0 = Hull.Hydrostatics.Volume
T = NEW CNHullTransformation
T.Start(Hull)
V1 = T.Parameter("Volume")
Print V0
E = Abs(V1 - V0) / V0
IF E < 0.0001 THEN Print "The transformation measures the hull as the document does"
T.MergeBack
E = Abs(Hull.Hydrostatics.Volume - V0) / V0
IF E < 0.000000001 THEN Print "The merged hull keeps its volume"
Objects.Save("cnship_bulb_back.geo")
