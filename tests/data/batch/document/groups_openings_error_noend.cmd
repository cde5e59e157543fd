// An open group whose END is missing names the group at its command's line.
OPENGROUP Holds
Hull
