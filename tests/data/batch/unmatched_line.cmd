Print before
No such command
Print after
