Do While n < 3
  n = n + 1
Loop
Do
  m = m + 1
Loop Until m > 2
While k < 2 : k = k + 1 : Wend
