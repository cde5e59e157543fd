// The written damage-case file read into an empty document, which is saved and written out again.
Objects.ImportProteus("proteus_written.dam")
Objects.Save("proteus_reloaded.geo")
Objects.ExportProteus("proteus_again.dam")
