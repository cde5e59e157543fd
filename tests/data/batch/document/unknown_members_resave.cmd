// A block of a kind this program does not know carries a member up to "[End Group]": it is
// kept whole, and the block after it is read. Saving it again changes nothing.
SAVE unknown_members.geo
