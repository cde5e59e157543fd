// A half-turn surface of revolution of the profile and a blended surface in the loop of four
// B-splines: deleting the profile leaves the revolution in the document with an empty curve name;
// deleting one side of the loop takes the blended surface with it.
DELETE Profile
SAVE revolved_first.geo
DELETE South
SAVE revolved_second.geo
