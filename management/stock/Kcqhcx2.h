// 库存缺货信息: the shortage list of the criteria, the shared attachment list 商品缺货附表 that goods
// are collected into as a purchase list, and the report of either, on three tabs (print form).
#pragma once

#include "management/stock/StockConditions.h"
#include "management/stock/StockPrintForm.h"

class Kcqhcx;
class QTabWidget;

namespace db {
class Error;
}

namespace forms {
class DataGrid;
}

class Kcqhcx2 : public stock::StockPrintForm {
    Q_OBJECT
public:
    explicit Kcqhcx2(Kcqhcx &criteria);

private:
    // The load: both lists, the template and the connection; the SELECT waits for a preview.
    void handOver(reports::ReportHandOver &handOver) override;
    void placeControl(com::ControlHost *control) override;

    // The report of the shortage list or of the attachment list, on the third tab.
    void preview(const QString &select);
    void toAttachment();
    void voidAttachmentRow();
    void voidAttachment();
    void showAttachmentButtons(bool shown);
    void tellWriteFailure(const db::Error &error);

    Kcqhcx &criteria_;
    stock::Condition condition_; // the shortage condition, kept for the form's life
    QTabWidget *tabBb_;
    QWidget *previewTab_;
    forms::DataGrid *datSpxx_;
    forms::DataGrid *datFb_;
    QPushButton *cmdSpxx_[5];
};
