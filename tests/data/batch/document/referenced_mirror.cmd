// Mirrored copies of curves and of the surfaces on them: the copied surfaces lie on the copied
// curves (C4 to C6), the originals stay on C1 to C3.
SELECT ALL
MIRROR XZ 0 COPY
SAVE referenced_mirrored.geo
