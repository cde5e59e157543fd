Objects.ImportIGES("hull.igs")
