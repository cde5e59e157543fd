// Importing a picture needs its file chosen in a dialog: headless the dialog is cancelled and
// nothing is added; the command is known (no "No match for").
cmdImportImageToImagePlane
Objects.Save("image_planes_import.geo")
