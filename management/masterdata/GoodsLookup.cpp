/*
 * Matches a typed or scanned text against a goods recordset. goodsKeyOf picks the 条码 or 编码 column
 * by the text's length, and FindGoodsBy and FindGoods move the recordset to the match. AskForGoods
 * wraps FindGoods in an input box. mnemonicCriteria builds a 助记码 LIKE condition narrowed by an
 * index range.
 */
#include "management/masterdata/GoodsLookup.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "platform/db/LikePattern.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QTableView>
#include <QWidget>

GoodsKey goodsKeyOf(const QString &text, int codeLength)
{
    // With a code length of 6, "1234567" is a barcode, while "123456" and " 12 " are codes.
    return text.trimmed().size() > codeLength ? GoodsKey::Barcode : GoodsKey::Code;
}

GoodsMatch FindGoodsBy(db::Recordset &goods, GoodsKey key, const QString &text)
{
    const QString wanted = text.trimmed();
    const QString criteria = key == GoodsKey::Barcode ? QStringLiteral("条码 = ?") : QStringLiteral("编码 = ?");
    if (!goods.findFirst(criteria, {wanted}))
        return GoodsMatch::None;
    // findNext moves the recordset when it finds a second row, so the first match's bookmark is
    // kept and restored, leaving the list on the first match either way.
    const db::Recordset::Bookmark first = goods.bookmark();
    const bool more = goods.findNext(criteria, {wanted});
    goods.setBookmark(first);
    return more ? GoodsMatch::Several : GoodsMatch::One;
}

bool FindGoods(db::Recordset &goods, const QString &text, int codeLength)
{
    const QString wanted = text.trimmed();
    const QString criteria = goodsKeyOf(wanted, codeLength) == GoodsKey::Barcode ? QStringLiteral("条码 = ?")
                                                                                : QStringLiteral("编码 = ?");
    return goods.findFirst(criteria, {wanted});
}

void AskForGoods(QWidget *form, forms::DataGrid *goods, const QString &prompt, const QString &formTitle)
{
    const std::optional<QString> answer = ui::inputBox(form, prompt, QStringLiteral("商品查询"));
    // A cancelled box or a blank answer looks for nothing and shows no message; the list gets the
    // focus in every case.
    if (answer && !answer->trimmed().isEmpty() && !FindGoods(goods->recordset(), *answer, AppInfo.GoodsCodeLength))
        ui::message(form, QStringLiteral("无此商品信息！"), ui::boxTitle(formTitle), ui::Buttons::Ok,
                    ui::Icon::Information);
    goods->grid()->setFocus();
}

bool isMnemonicStart(const QString &text, bool typedWildcards)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    // Only the ASCII capitals count: small letters, digits and Chinese text are no mnemonic start.
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
        return true;
    return typedWildcards && (first == QLatin1Char('?') || first == QLatin1Char('*'));
}

GoodsCriteria mnemonicCriteria(const QString &typed, bool typedWildcards)
{
    QString pattern;
    QString start; // what the mnemonic begins with, up to the first wildcard
    bool literal = true;
    for (const QChar c : typed) {
        if (typedWildcards && (c == QLatin1Char('?') || c == QLatin1Char('*'))) {
            // A wildcard ends the literal start, since the characters after it can be anything and
            // cannot narrow the range.
            pattern += c;
            literal = false;
        } else {
            pattern += db::likeLiteral(QString(c));
            if (literal)
                start += c;
        }
    }
    GoodsCriteria criteria{QStringLiteral("助记码 like ?"), {pattern + QLatin1Char('*')}};
    // LIKE alone reads every goods; the mnemonics that begin with the same characters lie together
    // in the column's index, between the start and the start with its last character raised. The
    // column compares without regard to case, as if its capitals were small letters.
    for (QChar &c : start)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    // For "AB?C" the start is "AB", lowered to "ab", so the range runs from "ab" to "ac". A text
    // beginning with a wildcard has an empty start and gets no range. A last character that is a
    // surrogate or 0xFFFF cannot be raised, so there the LIKE stands alone.
    const char16_t last = start.isEmpty() ? 0 : start.back().unicode();
    if (last != 0 && !QChar::isSurrogate(last) && last != 0xFFFF) {
        QString end = start;
        end.back() = QChar(char16_t(last + 1));
        criteria.where += QStringLiteral(" and 助记码 >= ? and 助记码 < ?");
        criteria.params.insert(criteria.params.end(), {start, end});
    }
    return criteria;
}
