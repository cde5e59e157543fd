// Run under a locale whose decimal separator is a comma: numbers typed with it are read (a grid
// of them from a file, a parameter and a script value set to one) and printed with a full stop.
Grid = NEW DataGrid
Print Grid.LoadFromFile("comma_grid.txt")
Print Grid.ColumnCount Grid.RowCount
Print Float(Grid.Values[0, 0])
Print Float(Grid.Values[1, 1])
Hull = NEW Parameters
Beam = Hull.AddParameter("Beam", "Beam", "m", "Main", 2, 1)
Beam.Value = "1,5"
Print Float(Beam.Value)
Print Hull.SetParameter("Beam = 2,25")
Print Float(Beam.Value)
Half = 0,5
Print Half
