Objects.ExportDXF
Objects.Count
