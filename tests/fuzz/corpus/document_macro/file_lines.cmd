SAVE kept.geo
IMPORT kept.geo
IMPORT kept.geo
SAVE /tmp/outside.geo
IMPORT ../outside.geo
INCLUDE kept.geo
