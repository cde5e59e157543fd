// The closed unit-sphere network written as a SAT file: its surface as one bilinear patch a face.
Objects.ExportACIS("sphere.sat")
