// Nothing selected: the fairing sections cannot be written and the run stops.
Objects.ExportBritFair("gf_unselected.bri")
Objects.ExportGF("gf_after.gf")
