// Aft on a transverse bulkhead fails the run.
B = NEW tbulkhead(3)
A = B.Aft
Print A
