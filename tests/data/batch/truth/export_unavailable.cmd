Objects.ExportMichlet("hull.mlt")
