Print before

LABEL FOR
Print after
