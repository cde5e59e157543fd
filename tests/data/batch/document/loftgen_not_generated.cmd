// The closed small ship's loft generator asked for its hull above its deck: the hull is not
// generated, and the member that would measure it fails its line naming the generator rather
// than answering from the lines of the hull generated before.
G = CNLoftGeneration1
V = G.Hydrostatics.Volume
Print Int(V)
G.DesignDraught = 7
Print G.DesignDraught
Above = G.Hydrostatics.Volume
Print never_reached
