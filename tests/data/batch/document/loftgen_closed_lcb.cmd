// The closed small ship's loft generator asked for Cp 0.62 with the centre of buoyancy at X 46:
// a section forward cannot take the area its curve asks, so the generation stops naming the
// stage and the station, no hull is generated, and the run ends with that error; the saved
// document keeps the generator's targets.
SAVE out.geo
