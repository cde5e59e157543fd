// Point editing on a curve network: C3's end lets go of C2's vertex where it lies, C1 gains a
// point between its first two points (C3's bead on C1 follows the new segments), and the
// document is saved.
C3.UnlinkPoint(2)
C1.AddPoint(1, 2.5, 0.5, 0)
n = C1.Count
Print n
Objects.Save("net_points_saved.geo")
