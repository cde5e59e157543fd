// A parameter and a point whose X doubles it: the parameter is typed anew, the point's Y formula
// is made to follow the parameter too, both are read back and the document is saved.
P1.Value = 2.5
CNPoint1.DefinitionY = "P1+1"
Print CNPoint1.X
Print CNPoint1.Y
Objects.Save("cnparameters_script.geo")
