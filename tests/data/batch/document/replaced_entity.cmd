// A box deleted and another made in its place, twice over: what the document keeps about its
// entities (names, selection, references) must not take a new box for the one deleted before it,
// whose memory the new one may be given.
A = NEW box(10, 4, 2)
A.Name = "First"
DELETE First
B = NEW box(20, 4, 1.6)
B.Name = "Second"
Print Objects.Count
Print Second.Volume
DELETE Second
C = NEW box(5, 2, 1)
C.Name = "Third"
Print Third.Volume
Objects.Save("replaced_entity.geo")
