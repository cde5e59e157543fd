// An index past the last point: the expression's own error, not "No match for".
X = Lower[7]
