// The closed 10 x 3 x 2 m box given 70 tonnes with G forward of its middle: more than its whole
// volume displaces (60 m³, 61.5 tonnes), so it sinks, and the run stops saying so.
Select Box
FreeFloatandGZHydrostatics
Print "not reached"
