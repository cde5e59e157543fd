// The small ship's loft generator asked for a prismatic coefficient of 0.8 alone: its section area
// curve does not converge, so no hull is generated from it and the run ends with the generation's
// error, which names the stage and the targets; the saved document keeps the generator's targets.
SAVE out.geo
