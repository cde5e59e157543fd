SAVE no/such/folder/out.geo
