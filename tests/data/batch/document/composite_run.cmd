// A profile, its surface of revolution, a box and a composite of the revolution and the box:
// deleting the box leaves the composite with one member; deleting the profile keeps the
// revolution (with an empty curve name) and the composite over it.
DELETE Box1
SAVE composite_first.geo
DELETE Profile
SAVE composite_second.geo
