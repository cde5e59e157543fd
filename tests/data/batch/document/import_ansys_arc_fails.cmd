Objects.ImportANSYS("arc_fails.ans")
Print "not reached"
