// Upper on a deck fails the run.
D = NEW DECK(2.5)
Print D.Position
D.Upper = 2
