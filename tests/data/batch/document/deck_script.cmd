// Decks and bulkheads made by a script on a yacht hull: a deck at 0.75 inside the hull given by
// its alias, its aft limit set to a number; a transverse bulkhead made at 0 and moved to 6 under
// the deck; a longitudinal bulkhead whose aft limit is the bulkhead's alias; then saved.
D = NEW deck(0.75, Objects[0])
Print D.Name
Print D.Within
D.Aft = 4
Print D.Aft
B = NEW Tbulkhead
Print B.Position
B.Position = 6
B.Within = "Hull"
B.Upper = D
Print B.Upper
L = NEW LBULKHEAD("0.5")
L.Within = "Hull"
L.Aft = B
Print L.Aft
Print L.Position
Objects.Save("deck_script.geo")
