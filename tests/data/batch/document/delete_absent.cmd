// DELETE of a name no entity has fails the run at its line, before it deletes Wall1, which it
// found; nothing is saved.
DELETE Wall1 Nothing
SAVE delete_absent_saved.geo
