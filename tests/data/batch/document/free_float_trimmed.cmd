// The closed 10 x 3 x 2 m box with a stored free-floating condition: 24.6 tonnes (24 m³) with G
// at (5.3, 0, 0.6), forward of the middle, so it floats trimmed by the bow. Worked out apart from
// the program: a box displaces B·L·(TA + TF)/2 whatever its trim, so the draught amidships (X = 5,
// halfway between the stored perpendiculars 0 and 10) is 24 / (10 x 3) = 0.8 upright. The trim solves
// xG = xB − (TF − TA)/L · (zG − zB), with xB = L·(TA + 2·TF) / (3·(TA + TF)) and
// zB = (TA² + TA·TF + TF²) / (3·(TA + TF)): TA 0.65325, TF 0.94675 measured upright. The table
// gives draughts square to the waterplane, cos(arctan(0.029351)) = 0.999569 of those: amidships
// 0.800, TA 0.653, TF 0.946, trim 0.293 by the bow.
// The document is read from its file, so the first table already meets the stored condition as a
// reloaded one; the run saves it, opens the saved file and calculates once more.
Select Box
FreeFloatandGZHydrostatics
Objects.Save("free_float_trimmed_saved.geo")
Objects.Open("free_float_trimmed_saved.geo")
Select Box
FreeFloatandGZHydrostatics
