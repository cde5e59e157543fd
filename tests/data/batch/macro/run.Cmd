// A legacy macro given alone: it runs on a new, empty document.
MESSAGE on an empty document
SAVE made.geo
