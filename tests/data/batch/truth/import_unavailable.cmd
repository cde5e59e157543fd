Objects.ImportStep("hull.stp")
