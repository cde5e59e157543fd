// An operator among a command's parameters is no value: the parameter keeps its text, the line
// is printed as written and the script goes on.
a = 5
b = 2
i = 3
Print a - b
Print i / 2
Print "a" + "b"
Print *
Print a-b
Print next
