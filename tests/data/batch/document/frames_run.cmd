// The frame scheme of a macro: a FRAMES line makes the document's frames entity, a value with a
// frame number is read through it, and the saved document holds the scheme's block.
FRAMES 0 0.6 10 0.7
X=#12
SAVE frames_saved.geo
