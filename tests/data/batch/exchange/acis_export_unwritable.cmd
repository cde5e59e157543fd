// The SAT file cannot be created: the run fails and the document is not saved.
Objects.ExportACIS("no_such_folder/out.sat")
Objects.Save("never_written.geo")
