// The closed box mesh, 10 x 3 x 2 m: cross curves and section area curves made by their commands
// with the box selected, their settings changed through the settings entities, saved and read back.
Select Box
CrossCurves
Objects[1].Draughts = "1.2, 1"
Objects[1].Angles = "25, 0, 10, 20"
CrossCurves
SectionAreaCurves
Objects[2].Draughts = "0.5, 1.5"
Objects[2].AnalysisType = "Cx"
SectionAreaCurves
Objects[1].VCG = 1.23456
Objects.Save("stability_curves_saved.geo")
Objects.open("stability_curves_saved.geo")
Print Objects[1].Draughts
Print Objects[1].Angles
Print Objects[1].VCG
Print Objects[2].Draughts
Print Objects[2].AnalysisType
Select Box
CrossCurves
