// The small ship's loft generator asked for a prismatic coefficient of 0.95 alone, more than a
// section area curve rising steadily from the transom and falling steadily to the stem can hold
// below the midship section: the curve does not converge, so no hull is generated from it and the
// run ends with the generation's error, which names the stage, the targets and why; the saved
// document keeps the generator's targets.
SAVE out.geo
