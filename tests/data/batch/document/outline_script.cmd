// A principal dimensions block with its points hidden: its design draught set through the
// dimensions, a second block made by the command, and the document saved with both.
Block.DesignDraught = 3
cmdCreateOutlineDimensions
Objects.Save("outline_script.geo")
