Objects.ExportSUS("hull.sus")
