// A save into a folder that does not exist names the file and says why.
Objects.Save("no/such/folder/out.geo")
