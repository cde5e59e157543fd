// Drawing an image plane takes two clicks in the 3D view: a batch run says so, fails at that line
// and saves nothing after it; the document's planes stay as they were.
cmdCreateTGeoImagePlane
Objects.Save("never_written.geo")
