Class Node
  Public Name, Nxt
  Private count_
  Private Sub Class_Initialize()
    count_ = 0
  End Sub
  Private Sub Class_Terminate()
    Sheet.Log Name
  End Sub
  Public Default Property Get Value()
    Value = Name & count_
  End Property
  Public Property Let Count(n)
    count_ = n
  End Property
End Class
Set a = New Node
With a
  .Name = "a"
  .Count = 2
  Set .Nxt = New Node
  .Nxt.Name = "b"
End With
Set a.Nxt.Nxt = a
x = a & Eval("1 = 1")
Execute "y = x"
ExecuteGlobal "Sub F(v) : Sheet.Log v : End Sub"
Set f = GetRef("F")
f y
Set a = Nothing
