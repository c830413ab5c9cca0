Dim a, b(3)
Const K = -1.5
a = "1" + 1 & "x"
b(2) = a
