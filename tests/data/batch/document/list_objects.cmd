Objects.List
