[TSetup]
Setup=Z=1 Z=3 Z=5 Z=7 Z=10 Z=12 PROF

