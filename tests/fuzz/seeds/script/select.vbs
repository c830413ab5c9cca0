Select Case n
Case 1, 2
  Out.Print "a"
Case Else
  Out.Print "b"
End Select
