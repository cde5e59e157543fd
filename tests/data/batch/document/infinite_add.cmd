// The keel's length overflows to an infinity; the script may hold it, but adding it as a point is
// refused naming the command, and nothing is saved.
Q = Keel.Length
print Q
Keel.Add(Q,0,0)
Objects.Save("never_written.geo")
