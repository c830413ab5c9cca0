For i = 10 To 1 Step -2
  s = s & i
Next
For Each w In Split("a b")
  If w = "b" Then Exit For
Next
