// DELETE of a name no entity has says so; DELETE of a block kept as it was read deletes it with
// its members.
DELETE Nothing
DELETE Wall1
SAVE unknown_members_saved.geo
