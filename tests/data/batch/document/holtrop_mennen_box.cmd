// The closed 10 x 3 x 2 m box analysed by Holtrop and Mennen: a box's prismatic coefficient is 1,
// where the method's form factor (a negative power of 1 - Cp) has no value. The settings are
// made with a warning that names it and no results; changing a setting fails its line the same
// way, and the run stops there.
Select Box
cmdHoltropMennenResistance
H = HoltropMennen1
Print H.Speeds
H.Speeds = "(5, 10, 5)"
Print "not reached"
