Objects.ImportIGES("terminate_only.igs")
Print "not reached"
