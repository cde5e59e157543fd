// Every surface with a design draught keeps it over a save and a reload; the contour switches read
// from the file are saved back although the document has no contour stations.
Ruled.DesignDraught = 0.7
Loft.DesignDraught = 1.1
Bulb.DesignDraught = 2.2
Deck.DesignDraught = 0.3
Plate.DesignDraught = 0.9
Objects.Save("draughts_saved.geo")
Objects.open("draughts_saved.geo")
Print Ruled.DesignDraught
Print Loft.DesignDraught
Print Bulb.DesignDraught
Print Deck.DesignDraught
Print Plate.DesignDraught
