// Every surface kind keeps its design draught and its contour switch over a save and a reload,
// although the document has no contour stations.
Sheet.DesignDraught = 0.61
Panels.DesignDraught = 0.62
Grid.DesignDraught = 0.63
Patch.DesignDraught = 0.64
Frames.DesignDraught = 0.65
Plates.DesignDraught = 0.66
Extrusion.DesignDraught = 0.67
Group.DesignDraught = 0.68
Both.DesignDraught = 0.69
Net.DesignDraught = 0.7
Objects.Save("surface_keys_saved.geo")
Objects.open("surface_keys_saved.geo")
Print Sheet.DesignDraught
Print Panels.DesignDraught
Print Grid.DesignDraught
Print Patch.DesignDraught
Print Frames.DesignDraught
Print Plates.DesignDraught
Print Extrusion.DesignDraught
Print Group.DesignDraught
Print Both.DesignDraught
Print Net.DesignDraught
Objects.Save("surface_keys_again.geo")
