// The SAT file the program wrote, read into an empty document, which is saved.
Objects.ImportACIS("exchange.sat")
Objects.Save("exchange_reloaded.geo")
