// A null alias as Within fails the run.
N = NEW deck(1)
N = NULL
D = NEW deck(2, N)
