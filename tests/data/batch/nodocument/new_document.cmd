// A script without a document runs on a new, empty one: what it makes are entities of that
// document, which it saves.
B = NEW box(10, 4, 2)
B.Name = "Tank"
Print Objects.Count Objects[0].Name B.Volume
Objects.Save("new_document.geo")
