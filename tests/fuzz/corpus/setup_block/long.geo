[TSetup]
Key=Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 Z=1 

