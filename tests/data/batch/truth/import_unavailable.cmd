Objects.ImportSTL("hull.stl")
