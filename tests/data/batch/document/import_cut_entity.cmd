Objects.ImportSeasafe("cut_curve.in")
