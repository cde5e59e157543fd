// The document's polylines and network curves written as a lines file.
Objects.ExportSeasafe("seasafe_chine.in")
