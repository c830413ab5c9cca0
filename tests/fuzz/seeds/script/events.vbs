Sub Vorlyn_OnExitEdit(row, col, text, script, formula, link, bMoveNextCell)
  If text = "" Then bMoveNextCell = False
End Sub
Vorlyn.Print False
Scripter.SetCell 1, 2, "x"
