Print before
GOTO Nowhere
Print after
