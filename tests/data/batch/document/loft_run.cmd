// A simple hull's stem, keel, sheer and midship section lofted by L1, whose block comes before
// its curves: everything is doubled in length and saved; the loft keeps its definition.
SELECT ALL
SCALE X=2
SAVE loft_saved.geo
