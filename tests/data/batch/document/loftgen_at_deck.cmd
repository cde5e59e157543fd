// The closed small ship's loft generator asked for its hull a centimetre below its deck (at 6 m),
// then a millimetre below it: the first hull is generated and measured; at the second the design
// waterline would run all but on the deck, so no hull is lofted, the generator says why, and the
// member that would measure the hull fails its line naming the generator.
G = CNLoftGeneration1
G.DesignDraught = 5.99
Print Int(G.Hydrostatics.Volume)
G.DesignDraught = 5.999
Print G.DesignDraught
V = G.Hydrostatics.Volume
Print never_reached
