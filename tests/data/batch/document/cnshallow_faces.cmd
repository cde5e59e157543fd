// The shallow Crossnet hull's surface, written as a drawing, and its volume at the design
// draught from the document's own calculation sections: crossnet_hull_volume_check.py integrates
// the drawing's faces itself and compares. Every face of the hull, its bow and stern included, is
// in the drawing.
Objects.ExportDxf("hull.dxf")
V = Hull.Hydrostatics.Volume
Print V
