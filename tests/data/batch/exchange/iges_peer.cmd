// Every curve, the circle, the arc and the surface, written for other programs.
Objects.ExportIGES("peer.igs")
Objects.ExportDxf("peer.dxf")
