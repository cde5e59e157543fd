// The SAT file of the sphere network (2592 faces) read into an empty document, which is saved.
Objects.ImportACIS("sphere.sat")
Objects.Save("sphere_reloaded.geo")
