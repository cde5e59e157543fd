// Without a selected hull neither calculation can run: the command says so and fails the run.
Select None
SectionAreaCurves
