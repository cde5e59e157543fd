// The section list written as a line file: sections ordered by X, each from its lowest point at
// the centreline.
Sections.Selected = TRUE
Objects.ExportAqwaLIN("aqwa_sections.lin")
