#include "management/masterdata/GoodsLookup.h"

#include "management/core/Globals.h"
#include "management/forms/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QTableView>
#include <QWidget>

bool FindGoods(db::Recordset &goods, const QString &text, int codeLength)
{
    const QString wanted = text.trimmed();
    const QString criteria = wanted.size() > codeLength ? QStringLiteral("条码 = ?") : QStringLiteral("编码 = ?");
    return goods.findFirst(criteria, {wanted});
}

void AskForGoods(QWidget *form, forms::DataGrid *goods, const QString &prompt, const QString &formTitle)
{
    const std::optional<QString> answer = ui::inputBox(form, prompt, QStringLiteral("商品查询"));
    if (answer && !answer->trimmed().isEmpty() && !FindGoods(goods->recordset(), *answer, AppInfo.GoodsCodeLength))
        ui::message(form, QStringLiteral("无此商品信息！"), ui::boxTitle(formTitle), ui::Buttons::Ok,
                    ui::Icon::Information);
    goods->grid()->setFocus();
}
