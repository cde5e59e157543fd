// The hull lengthened by macro lines on three stations, saved and reopened: its length, and its
// centre of buoyancy against the document's own hydrostatics of the reloaded surface at the hull's
// draught. The hull meshes its three rows at twice the net, coarser than the document's sections,
// so its displacement may lie a few percent below theirs (never above, never by 6%).
Print H.LBP
Print H.LOA
H.DesignDraught = H.Draught
Dev = (H.Hydrostatics.Displacement - H.DISP) / H.DISP
IF Dev > -0.000001 THEN
  IF Dev < 0.06 THEN
    Print displacement_close
  ENDIF
ENDIF
Dev = Abs(H.LCB - H.Hydrostatics.LCB) / H.LBP
IF Dev < 0.005 THEN
  Print lcb_agrees
ELSE
  Print H.LCB
  Print H.Hydrostatics.LCB
ENDIF
