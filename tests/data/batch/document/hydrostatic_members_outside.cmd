// The closed 10 x 3 x 2 m box read through its hydrostatics members. At a design draught of 1 m
// the values are the box's own, worked out here: volume 10 x 3 x 1 = 30, VCB 0.5, BMT 3² / 12 = 0.75.
// Above the deck (2.5 m) the whole box is immersed: its volume (60) and centre (1 m up) still read,
// as a tank's capacity is read; a value of a waterplane there is none, so KMT is named by a
// warning, as the table's rows outside the hull are, and fails the run.
Box.DesignDraught = 1
E = Abs(Box.Hydrostatics.Volume - 30) + Abs(Box.Hydrostatics.VCB - 0.5) + Abs(Box.Hydrostatics.Bmt - 0.75)
IF E < 1e-6 THEN
  Print box_at_1m
ELSE
  Print E
ENDIF
Box.DesignDraught = 2.5
E = Abs(Box.Hydrostatics.Volume - 60) + Abs(Box.Hydrostatics.VCB - 1) + Abs(Box.Hydrostatics.Loa - 10)
IF E < 1e-6 THEN
  Print whole_box_above_its_deck
ELSE
  Print E
ENDIF
Print Box.Hydrostatics.Kmt
Print "not reached"
