// Sections read from a lines file are written as a lines file and an offsets file of their own,
// both read back, and the document saved.
Objects.ImportWolfsonLFH("offsets_lines.lfh")
Select LinesOne
Objects.ExportWolfsonLFH("offsets_out.lfh")
Objects.ExportIMS("offsets_out.off")
Select None
Objects.ImportIMS("offsets_out.off")
Objects.ImportWolfsonLFH("offsets_out.lfh")
Objects.Save("offsets_roundtrip.geo")
