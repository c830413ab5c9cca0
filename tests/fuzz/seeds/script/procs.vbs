Function Add(ByVal x, ByRef y)
  Add = x + y
  Exit Function
End Function
Sub Show(v)
  Call MsgBox(v, vbOKOnly, "t")
End Sub
Show Add(1, 2)
