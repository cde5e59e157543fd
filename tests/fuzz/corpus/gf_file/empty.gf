Title
Ref
P:M
****
