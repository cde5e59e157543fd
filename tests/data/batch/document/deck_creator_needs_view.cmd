// The interactive deck creator needs a view: in a batch run the command says so and fails the run.
cmdCreateTGeoDeckDivision
Print Objects.Count
