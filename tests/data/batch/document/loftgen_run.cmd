// The small ship's form curves after their loft generator's block (a Cp target, the section area
// curve through the section at the forward end of the flat of side), with a parameter and a point
// whose X doubles it: the hull is generated once its curves are read, and the document is saved.
SAVE out.geo
