// Importing a file with a mistyped number fails at this line; the message names the file and
// the line of the number, and the document keeps what it had.
IMPORT bad_number.geo
SAVE never_written.geo
