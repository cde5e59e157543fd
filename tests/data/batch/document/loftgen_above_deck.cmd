// The loft generator's design draught lies above the deck: there is no section area curve to
// generate the sections to, and the run ends with the generation's error.
SAVE out.geo
