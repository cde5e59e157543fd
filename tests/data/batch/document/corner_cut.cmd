// A body grid of four sections by two strakes below a waterline, one corner of a strake's quad cut
// off by a curve from the waterline to a section: a triangle and two five-sided faces, which the
// surface splits into pieces. The surface is written as a VRML scene; corner_cut_check.py welds
// the scene's faces and finds every edge that only one face uses on the rim of the network.
Objects.ExportVRML("corner_cut.wrl")
Objects.Save("corner_cut_saved.geo")
