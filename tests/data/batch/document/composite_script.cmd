// The composite surface's menu operations from a script: its calculation sections and its
// polygon mesh over the revolution and the box become new entities (named here); without
// stations there are no contours to extract.
S = Both.CreateCalculationSections
S.Name = "Sections"
Print S.Name
M = Both.GeneratePolygonMesh
M.Name = "Faces"
Print M.Name
C = Both.ExtractContours
Both.DrawCalculationSections = TRUE
Print Both.DrawCalculationSections
