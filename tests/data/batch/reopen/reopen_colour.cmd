// A macro gives the Wiro curve a colour and saves the document.
Bow.Color=clRed
SAVE coloured.geo
