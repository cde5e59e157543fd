// A small yacht (a 10 m hexagonal canoe body, 0.5 m draught, with a fin keel and a rudder drawn
// as flat triangles) analysed by the Delft series: the hull selected, the settings made by the
// analysis' command with their defaults, the keel and rudder chosen and typed through the
// settings' members, then saved; the reopened document keeps them.
Hull.Selected = TRUE
cmdDelftSeriesResistance
D = DelftSeries1
Print D.Speeds
Print D.HeelSpeed
Print D.KeelName
Print D.KeelArea
Print D.KeelDraught
Print D.DesignDraught
D.KeelName = "Fin"
Print D.KeelName
Print D.DoubleCalculatedKeelArea
Print D.KeelArea
Print D.KeelMeanChord
Print D.KeelDraught
D.RudderName = "Rudder"
Print D.DoubleCalculatedRudderArea
D.DoubleCalculatedRudderArea = TRUE
Print D.RudderArea
Print D.RudderMeanChord
D.KeelArea = 2.4
Print D.KeelMeanChord
D.KeelDraught = 2.25
D.HeelSpeed = 6.54321
D.Speeds = "(3,8,1)"
Print D.Speeds
D.DesignDraught = 0.45
Objects.Save("delft_series.geo")
Objects.open("delft_series.geo")
Hull.Selected = TRUE
cmdDelftSeriesResistance
R = DelftSeries1
Print R.Speeds
Print R.HeelSpeed
Print R.KeelName
Print R.KeelArea
Print R.KeelDraught
Print R.KeelMeanChord
Print R.RudderName
Print R.RudderArea
Print R.DoubleCalculatedRudderArea
Print R.DesignDraught
