// The hull whose centre of buoyancy a macro line moved, saved and reopened: the centre where the
// line asked for it, the displacement kept, and both against the document's own hydrostatics of
// the reloaded surface at the hull's draught.
Dev = Abs(H.LCB - 51.45)
IF Dev < 0.1 THEN
  Print lcb_reached
ELSE
  Print H.LCB
ENDIF
Dev = Abs(H.DISP - 4967.69)
IF Dev < 1 THEN
  Print displacement_kept
ELSE
  Print H.DISP
ENDIF
H.DesignDraught = H.Draught
Dev = Abs(H.DISP - H.Hydrostatics.Displacement) / H.DISP
IF Dev < 0.01 THEN
  Print displacement_agrees
ELSE
  Print H.Hydrostatics.Displacement
ENDIF
Dev = Abs(H.LCB - H.Hydrostatics.LCB) / H.LOA
IF Dev < 0.005 THEN
  Print lcb_agrees
ELSE
  Print H.Hydrostatics.LCB
ENDIF
