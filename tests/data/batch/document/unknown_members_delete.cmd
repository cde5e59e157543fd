// DELETE of a block kept as it was read deletes it with its members.
DELETE Wall1
SAVE unknown_members_saved.geo
