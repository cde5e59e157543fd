// The V-shaped side of a half hull, one strip from keel to sheer, cut across by three frames and
// two slanted curves whose ends are beads on the keel and the sheer; the first slanted curve
// crosses two frames and the second one, so the region between the two slanted curves reaches
// the keel and the sheer (both on the open rim) and is bounded by six pieces. The surface is
// written as a VRML scene and its volume below Z = 0 printed; strip_cuts_check.py counts and
// measures the scene's faces and compares the volume with the strip's prism.
Objects.ExportVRML("strip_cuts.wrl")
Line = "Volume " + Str(Hull.Hydrostatics.Volume)
Print Line
Objects.Save("strip_cuts_saved.geo")
