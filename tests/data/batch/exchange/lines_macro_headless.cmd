// The lines macro is written from its window only: without one the command says so, writes
// nothing and fails the run before the document is saved.
Objects.ExportLinesMacro
Objects.Save("never_written.geo")
