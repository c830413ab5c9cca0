x = 1 + _
  2 ' comment
Rem another
ReDim Preserve a(5)
Erase a
[odd name] = 1
