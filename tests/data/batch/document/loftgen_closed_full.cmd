// The closed small ship's loft generator asked for a full form, a prismatic coefficient of 0.70
// alone, at its design draught of 2.5 m: the section area curve converges with a steadily rising
// run, but the section by the transom is asked for an area of 6.350 where the stern, rising to
// the transom, holds 2.939 above its foot, and the stations forward of it cannot take the rest
// within the form: the generation stops naming the station, no hull is generated, and the run
// ends with that error. Saved and opened again, the generator keeps its targets and stops alike.
G = CNLoftGeneration1
Print G.DesignDraught
Objects.Save("loftgen_closed_full_saved.geo")
Objects.open("loftgen_closed_full_saved.geo")
H = CNLoftGeneration1
Print H.DesignDraught
