Option Explicit
Dim r, c
ok = Sheet.ChToRowCol("B3", r, c)
Sheet.ChToRowCol "B3", (r), c
Foo (1) + 2, 3
