// The macro keyword writes the whole document.
EXPORTIGES macro_hull.igs
