// A BOX block without a height fails the run at its first line; nothing is saved.
BOX Tank
L 10
W 4
END
SAVE box_no_height.geo
