// A script makes a box by its three sizes, measures it and saves the document.
T = NEW box(10, 4, 2)
T.X = 5
V = T.Volume
Print V
Objects.Save("box_script.geo")
