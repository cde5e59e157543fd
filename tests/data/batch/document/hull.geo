[TKeptBlock]
Hull=7

