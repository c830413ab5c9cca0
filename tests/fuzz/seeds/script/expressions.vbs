x = &HFF + &O17 + 1.5E3 - .5 + #2024-03-01# - #12:30#
y = (a(1, 2) Mod 3) \ 2 ^ -1 Imp b Eqv c Xor d
Set o = Nothing
z = o Is Nothing
