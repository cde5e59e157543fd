// Starboard on a longitudinal bulkhead fails the run.
L = NEW Lbulkhead(1)
S = L.Starboard
