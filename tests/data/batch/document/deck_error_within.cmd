// A Boolean as Within fails the run with the alias alternative's type error.
D = NEW deck(2.5)
D.Within = True
