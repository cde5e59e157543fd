// A polyline has no hydrostatics: the expression's own error, not "No match for".
V = Lower.Hydrostatics.Volume
