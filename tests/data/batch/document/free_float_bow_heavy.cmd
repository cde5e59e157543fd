// The closed 10 x 3 x 2 m box with 24.6 tonnes (24 m³) and G at (6.8, 0, 0.6), so far forward that
// the stern comes out of the water: upright, the immersed body is a triangular prism from X = a
// to the bow, (10 − a)·d/2·3 = 24 with d the depth at the bow; its centre ((a + 20)/3, d/3) lies on
// the normal through G, xB − 6.8 + s·(zB − 0.6) = 0 with the slope s = d / (10 − a). Worked out
// apart from the program: a = 0.4226, d = 1.6706, trim 9.895°, and square to the waterplane
// TF = 1.646, TA = −0.073. Each heel of the curve floats in a few evaluations (the upright ones
// and those at 7 and 10 degrees took about 150 when the search fell back to bracketing), and all
// 13 positions are balanced.
Select Box
FreeFloatandGZHydrostatics
