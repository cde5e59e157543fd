// The resistance analysis needs the one hull it analyses selected: with nothing selected the
// command says so and the run fails before the save.
cmdHoltropMennenResistance
Objects.Save("never_written.geo")
