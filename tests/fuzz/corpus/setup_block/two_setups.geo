[TSetup]
Setup=(X=10 X=30) Z=2

[TSetup]
Setup=Z=1

[TSetup]
No equals here

