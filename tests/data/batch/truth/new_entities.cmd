// On a document, NEW of a class the document has entities of makes that entity in the document;
// a kernel object without a document entity stays the script's own.
P = NEW polyline
P.Name = "Chine"
P.Add([0, 0, 0])
P.Add([4, 1, 0.5])
B = NEW bspline
B.Name = "Sheer"
G = NEW DataGrid
Print Objects.Count
Print P.Name
Objects.Save("new_entities.geo")
