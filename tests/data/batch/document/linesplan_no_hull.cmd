// Without one selected entity with contours no lines plan can be made: the command says so and
// fails the run.
Select None
cmdLinesPlan
Objects.Save("linesplan_saved.geo")
