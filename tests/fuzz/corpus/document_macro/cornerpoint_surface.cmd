CORNERPOINTSURFACE Deck
0 0 1
10 0 1.5
10 4
0 4 1
END
Deck.Color=clGreen
SELECT Deck
MOVE Z=0.5
SAVE deck.geo
IMPORT deck.geo
