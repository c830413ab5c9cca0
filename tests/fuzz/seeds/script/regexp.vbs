Set re = New RegExp
re.Pattern = "(\d+)-(\d+)"
re.Global = True
re.IgnoreCase = True
Set ms = re.Execute("a 12-34 b 5-6")
For Each m In ms
  x = m.Value & m.FirstIndex & m.Length & m.SubMatches(0) & m.SubMatches.Count
Next
y = re.Replace("x 1-2 y", "$2$1$&$`$'$$$9")
re.Multiline = True
re.Pattern = "^\u0041\x42$|x*"
z = re.Test("a" & vbLf & "AB" & ChrW(&HD800))
re.Pattern = "^(a+)+$"
On Error Resume Next
Do
  t = re.Test(String(40, "a") & "!")
Loop
