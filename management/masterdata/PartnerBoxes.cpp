/*
 * Creates the named boxes that the supplier and customer-account forms share, and registers them
 * with a record editor, each with its column and a cut width. make() must run before the add
 * methods, which use its pointers and only register boxes; each form lays the boxes out itself.
 */
#include "management/masterdata/PartnerBoxes.h"

#include "management/forms/Widgets.h"
#include "management/forms/RecordEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using forms::named;

namespace {

QPlainTextEdit *linesBox(const QString &name)
{
    // Three text lines high plus 12 pixels. The scroll bar always shows, and Tab leaves the box
    // instead of typing a tab.
    auto *box = named<QPlainTextEdit>(name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 12);
    return box;
}

} // namespace

PartnerBoxes PartnerBoxes::make()
{
    PartnerBoxes b;
    b.txtWm = named<QLineEdit>(QStringLiteral("txtWm"));
    forms::singleCharacterBox(b.txtWm);
    b.txtNo = named<QLineEdit>(QStringLiteral("txtNo"));
    b.txtName = named<QLineEdit>(QStringLiteral("txtName"));
    b.txtAdd = named<QLineEdit>(QStringLiteral("txtAdd"));
    b.txtTel = named<QLineEdit>(QStringLiteral("txtTel"));
    b.txtFax = named<QLineEdit>(QStringLiteral("txtFax"));
    b.txtPost = named<QLineEdit>(QStringLiteral("txtPost"));
    b.txtLinkman = named<QLineEdit>(QStringLiteral("txtLinkman"));
    b.txtAccounts = named<QLineEdit>(QStringLiteral("txtAccounts"));
    b.txtBank = named<QLineEdit>(QStringLiteral("txtBank"));
    b.txtScsp = linesBox(QStringLiteral("txtScsp"));
    b.txtSpgy = linesBox(QStringLiteral("txtSpgy"));
    b.txtXyqk = named<QLineEdit>(QStringLiteral("txtXyqk"));
    b.txtZlfk = linesBox(QStringLiteral("txtZlfk"));
    return b;
}

void PartnerBoxes::addContactFields(forms::RecordEditor &editor, const QString &accountColumn) const
{
    editor.text(txtAdd, QStringLiteral("地址")).cutTo(30);
    editor.text(txtTel, QStringLiteral("电话")).cutTo(20);
    editor.text(txtFax, QStringLiteral("传真")).cutTo(20);
    editor.text(txtPost, QStringLiteral("邮编")).cutTo(6);
    editor.text(txtLinkman, QStringLiteral("联系人")).cutTo(20);
    // Only the name of the account column differs between the two forms; its box is always cut to
    // 16.
    editor.text(txtAccounts, accountColumn).cutTo(16);
    editor.text(txtBank, QStringLiteral("开户行")).cutTo(22);
}

void PartnerBoxes::addRemarkFields(forms::RecordEditor &editor, const QStringList &columns) const
{
    // QStringList::value gives an empty name for any missing entry, so a list shorter than four
    // still adds every box.
    editor.text(txtScsp, columns.value(0)).cutTo(100);
    editor.text(txtSpgy, columns.value(1)).cutTo(60);
    editor.text(txtXyqk, columns.value(2)).cutTo(30);
    editor.text(txtZlfk, columns.value(3)).cutTo(60);
}
