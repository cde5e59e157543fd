// A V-shaped prism 10 long, its sides at 45 degrees, floating at 1.5: written as a Michlet input
// file, then read back into the document as a mesh of its offsets.
Objects.ExportMichlet("prism.mlt")
Objects.ImportMichlet("prism.mlt")
Objects.Save("prism_michlet.geo")
