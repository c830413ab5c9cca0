/*
 * Turns a cell's formula tokens and link list back into text, finding each referenced cell by
 * identity in the table so that the names follow its present row and column.
 */
#include "reportcontrol/grid/model/CellTexts.h"

#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

namespace vorlyn {

QString FormulaTokensToText(const CellTable &table, const TableCell &cell)
{
    QString text;
    for (qsizetype i = 0; i < cell.m_aFormula.size(); ++i) {
        const FormulaToken &token = cell.m_aFormula[i];
        // An operand bound to a live cell is named by that cell's position; an unbound or freed
        // one keeps its stored text.
        if (const TableCell *bound = table.cellById(token.cell)) {
            const QString letters = names::columnToLetters(bound->m_nMasterCol);
            // A cell that moved past the last column with letters can no longer be named.
            text += letters.isEmpty() ? QStringLiteral("#REF!") : letters + QString::number(bound->m_nMasterRow);
        } else {
            text += token.text;
        }
        // Each token's operator goes after it except for the last token, whose operator is never
        // written.
        if (i + 1 < cell.m_aFormula.size())
            text += QChar(char16_t(quint8(token.op)));
    }
    return text;
}

QString LinkNodeText(const CellTable &table, const TableCell &cell)
{
    QString text;
    for (CellId id : cell.m_aLinkNodes)
        if (const TableCell *dependent = table.cellById(id))
            text += QStringLiteral("%1:%2;").arg(dependent->m_nMasterRow).arg(dependent->m_nMasterCol);
    return text;
}

} // namespace vorlyn
