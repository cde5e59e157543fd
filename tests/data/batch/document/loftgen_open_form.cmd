// A loft generator made over the midship sections alone, before the rest of the form is drawn:
// the curves close no network of faces, so no hull is lofted. The document says so as it opens,
// and the member that would measure the hull fails its line instead of answering a volume of 0.
G = CNLoftGeneration1
Print G.DesignDraught
V = G.Hydrostatics.Volume
Print never_reached
