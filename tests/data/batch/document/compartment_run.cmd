// A tank defined by its boundaries (its top following the deck line), mirrored and reflected,
// then the mirror image of it with its own permeability; the document is saved.
COMPARTMENT Tank1
BACK 2
FRONT 10
SECTIONS 3
TOP Deckline
BOTTOM 0.5
INSIDE 0.5
OUTSIDE {
2 1.5
10 2.5
}
PERM 0.95
MIRRORED
REFLECT Tank1s
END
CMIRROR Tank2
SOURCE Tank1
PERM 0.3
END
SAVE compartment_saved.geo
