If x Then
For i = 1 To
x = "unterminated
With a
Class C
