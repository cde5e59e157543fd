// A bicubic net evaluated, edited and evaluated again at the same parameters: each point printed
// must be the surface of the net as it stands then (bsurf_edits_check.py recomputes them from the
// nets it knows). Parameters are fractions of the ranges.
GOSUB Sample
// One control point raised.
Deck[2,1].z = 2
GOSUB Sample
// A whole row removed, which moves the knots as well.
Deck.DeleteU(4)
GOSUB Sample
// The net moved as a whole.
Deck.Transform(MoveMatrix(1, 0, -0.5))
GOSUB Sample
Objects.Save("bsurf_edited.geo")
STOP

LABEL Sample
FOR A = 0 TO 4
  U = Deck.MinU + (Deck.MaxU - Deck.MinU) * A / 4
  V = Deck.MinV + (Deck.MaxV - Deck.MinV) * (4 - A) / 5
  Print Deck.F(U, V)
NEXT A
RETURN
