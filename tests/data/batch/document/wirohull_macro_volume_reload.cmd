// The seven-station hull whose entrance volume factor a macro line raised from 40 to 90, saved
// and reopened: the factor kept, more displacement than the 4967.69 it had at 40, that
// displacement against the document's own hydrostatics of the reloaded surface at the hull's
// draught, and the growth against theirs when the factor is set back to 40.
Print H.VolumeF%
Dev = H.DISP - 4967.69
IF Dev > 5 THEN
  Print displacement_grew
ELSE
  Print H.DISP
ENDIF
H.DesignDraught = H.Draught
Full = H.DISP
FullSections = H.Hydrostatics.Displacement
Dev = Abs(Full - FullSections) / Full
IF Dev < 0.01 THEN
  Print displacement_agrees
ELSE
  Print FullSections
ENDIF
H.VolumeF% = 40
Lean = H.DISP
LeanSections = H.Hydrostatics.Displacement
Dev = Abs((Full - Lean) - (FullSections - LeanSections)) / (FullSections - LeanSections)
IF Dev < 0.05 THEN
  Print growth_agrees
ELSE
  Print Full - Lean
  Print FullSections - LeanSections
ENDIF
