// A ship whose curves include one named "Deck": the class word after NEW is still the class. The
// resistance settings answer their own draught, read and set. A member the hull does not have
// then fails the run at its line, naming it, instead of being printed as text.
D = NEW deck(4.5)
Print D.Name D.Position
Select Hull
cmdHoltropMennenResistance
R = HoltropMennen1
X = R.DesignDraught
Print X
R.DesignDraught = 2.2
Print R.DesignDraught
Objects.Save("named_class_faults.geo")
Print Hull.Hydrostatics.NoSuchThing
Print "never written"
