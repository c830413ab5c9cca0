// The events the grid raises, as the control receives them. The control forwards each to its two
// automation interfaces; in-out flags are passed by reference and start as true.
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace vorlyn {

// Where a cell lies in the grid's client area, passed with focus and button events: the grid
// window, the left edge, the bottom edge, and the cell's width and height.
struct CellPlace {
    QWidget *window = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class GridEvents {
public:
    virtual ~GridEvents() = default;

    virtual void OnClick(int /*row*/, int /*col*/) {}
    virtual void OnDblClick(int /*row*/, int /*col*/) {}
    virtual void OnContextMenu(int /*row*/, int /*col*/, QWidget * /*window*/, int /*screenX*/, int /*screenY*/) {}

    virtual void OnFocusCell(int /*row*/, int /*col*/, const QString & /*cellValue*/, bool & /*bFocusCell*/,
                             bool & /*bEditCell*/, const CellPlace & /*place*/)
    {
    }
    virtual void OnFocusAliasCell(int /*row*/, int /*col*/, const QString & /*aliasName*/,
                                  const QString & /*cellValue*/, bool & /*bFocusCell*/, bool & /*bEditCell*/,
                                  const CellPlace & /*place*/)
    {
    }
    virtual void OnFocusFieldCell(int /*row*/, int /*col*/, const QString & /*fieldName*/,
                                  const QString & /*fieldValue*/, int /*recordId*/, bool & /*bFocusCell*/,
                                  bool & /*bEditCell*/, const CellPlace & /*place*/)
    {
    }

    // nChar is the Windows virtual-key code of the key.
    virtual void OnKeyDown(int /*nChar*/, int /*nRepCnt*/, int /*nFlags*/, bool & /*bDisposeKeyDown*/) {}
    virtual void OnKeyDownAliasCell(int /*nChar*/, int /*nRepCnt*/, int /*nFlags*/, const QString & /*aliasName*/,
                                    const QString & /*cellValue*/, bool & /*bDisposeKeyDown*/)
    {
    }
    virtual void OnKeyDownFieldCell(int /*nChar*/, int /*nRepCnt*/, int /*nFlags*/, const QString & /*fieldName*/,
                                    const QString & /*fieldValue*/, int /*recordId*/, bool & /*bDisposeKeyDown*/)
    {
    }

    // The end of an in-place edit in the control's grid.
    virtual void OnExitEdit(int /*row*/, int /*col*/, const QString & /*cellValue*/, const QString & /*cellScript*/,
                            const QString & /*cellFormula*/, const QString & /*linkNode*/, bool & /*bMoveNextCell*/)
    {
    }
    virtual void OnExitAliasCellEdit(int /*row*/, int /*col*/, const QString & /*aliasName*/,
                                     const QString & /*cellValue*/, bool & /*bMoveNextCell*/)
    {
    }
    virtual void OnExitFieldCellEdit(int /*row*/, int /*col*/, const QString & /*fieldName*/,
                                     const QString & /*fieldValue*/, bool & /*bMoveNextCell*/)
    {
    }

    // In-cell buttons and combo boxes.
    virtual void OnInPlaceButtonClicked(int /*row*/, int /*col*/, const QString & /*cellValue*/,
                                        const CellPlace & /*place*/)
    {
    }
    virtual void OnClickedAliasCellButton(int /*row*/, int /*col*/, const QString & /*aliasName*/,
                                          const QString & /*cellValue*/, const CellPlace & /*place*/)
    {
    }
    virtual void OnClickedFieldCellButton(int /*row*/, int /*col*/, const QString & /*fieldName*/,
                                          const QString & /*fieldValue*/, int /*recordId*/,
                                          const CellPlace & /*place*/)
    {
    }
    virtual void OnInComboBoxChanged(int /*selectIndex*/, int /*rowCount*/, int /*colCount*/) {}

    // A data load or fill has ended.
    virtual void OnAfterVOComplete(int /*firstRow*/, int /*lastRow*/, int /*count*/) {}

    // One of the handlers above threw. The grid goes on with its own handling and hands the failure
    // to the host's error path here; by default it goes to the application's error handler.
    virtual void OnHandlerError(std::exception_ptr error);
};

// Hands a handler's failure to the sink's OnHandlerError (a failure of that in turn is dropped).
void reportHandlerError(GridEvents &events, std::exception_ptr error);

} // namespace vorlyn
