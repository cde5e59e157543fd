[TOtherThing]
B

