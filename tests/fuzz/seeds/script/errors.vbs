On Error Resume Next
x = 1 / 0
If Err.Number <> 0 Then Err.Clear
Err.Raise vbObjectError + 1, "src", "text"
On Error GoTo 0
