// Reading a derived form parameter works; setting it is refused at its line.
F = NEW CNMonohullFormCurves
K = F.KeelForward
F.KeelForward = 1
