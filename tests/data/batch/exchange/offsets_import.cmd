// Offsets of five kinds read into a document, which is saved, opened again and saved once more.
Objects.ImportIMS("offsets_ims.off")
Objects.ImportWolfsonLFH("offsets_lines.lfh")
Objects.ImportMichlet("offsets_hull.mlt")
Objects.ImportNapaOffset("offsets_listing.txt")
Objects.ImportCXML("offsets_compartments.cxml")
Objects.Save("offsets_imported.geo")
Objects.Open("offsets_imported.geo")
Objects.Save("offsets_reloaded.geo")
