Print first line
Print second line
