[TSetup]
Setup=   

[TSetup]
