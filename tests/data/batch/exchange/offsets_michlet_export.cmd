// A document without a hull: nothing is written in the wave-resistance input format, the export
// says why and the run fails before the document is saved.
Objects.ExportMichlet("never.mlt")
Objects.Save("never_written.geo")
