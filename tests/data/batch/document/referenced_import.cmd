// A document imported into itself: the imported curves are renamed C4 to C6 and the imported
// surfaces use them. "Select BSPLINES" then selects the six B-splines and nothing else.
Objects.Import("referenced.geo")
Objects.List
Select BSPLINES
Selected.List
Objects.Save("referenced_imported.geo")
