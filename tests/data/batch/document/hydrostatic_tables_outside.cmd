// The closed 10 x 3 x 2 m box asked for draughts below its keel (-1), inside it (1) and above its
// deck (2.5). The row at 1 m holds the box's own hydrostatics (30 m³, 30.75 tonnes, KB 0.5,
// BMT 3² / (12 x 1) = 0.75, KMT 1.25); the other two rows hold no floating box: each is named by
// a warning, shown in the table, and the command fails the run.
Select Box
HydrostaticCurves
Objects[1].Draughts = "-1, 1, 2.5"
HydrostaticCurves
Print "not reached"
