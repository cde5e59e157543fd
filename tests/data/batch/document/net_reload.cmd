// A network read and saved saves the same bytes again after every further reload: its bead keeps
// the address the file gives it.
Objects.Save("net_first.geo")
Objects.open("net_first.geo")
Objects.Save("net_second.geo")
Objects.open("net_second.geo")
Objects.Save("net_second.geo")
