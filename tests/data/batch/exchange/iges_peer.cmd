// Every curve, the circle, the arc and the surface, written for another program.
Objects.ExportIGES("peer.igs")
