// The E57 import wizard is a window: a batch run has none, so the command says so and fails the run.
cme57Conversion
Print Objects.Count
