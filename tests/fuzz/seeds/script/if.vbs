If a = 1 Then
  x = 2
ElseIf a < 3 And Not b Then
  x = 3
Else
  x = 4
End If
If y Then z = 1 : w = 2 Else v = 3
