/*
 * Changes an operator's password. The constructor opens its own connection and operator list. ok
 * checks the confirmation, then the operator code and old password, stores the new hash and logs
 * the change. Both ok's success path and reject close the connection.
 */
#include "management/core/Pass.h"

#include "management/records/MainDatabase.h"
#include "management/records/WriteLog.h"
#include "platform/db/RecordEdit.h"
#include "platform/secret/Password.h"
#include "platform/ui/UnexpectedError.h"

#include <QLineEdit>

Pass::Pass(QWidget *parent)
    : forms::PasswordChange(QStringLiteral("Pass"), QStringLiteral("修改操作员密码"), QStringLiteral("操 作 员"), 6, parent)
{
    mis_ = openMis();
    users_ = mis_.openRecordset(QStringLiteral("select * from 操作员表 order by 操作员"));
}

void Pass::ok()
{
    // Compared before any database lookup, so a mismatch never touches the operator list.
    if (confirmation()->text() != newPassword()->text())
        return refuseConfirmation();
    const QString operatorCode = code()->text();
    const bool found = users_.findFirst(QStringLiteral("操作员 = ?"), {operatorCode});
    // As the login: an unknown code costs one check as well, against a hash of no one's password.
    const QString hash = found ? users_.value(QStringLiteral("密码")).toString()
                               : secret::dummyHash(secret::Strength::Operator);
    const bool matches = secret::verifyPassword(hash, oldPassword()->text());
    if (!found || !matches)
        return refuseCode(QStringLiteral("无效的用户名或密码，"));
    QString name;
    try {
        // On a database failure the dialog stays open with its connection, so the operator can try
        // again.
        db::RecordEdit change(users_, db::RecordEdit::Edit);
        users_.setValue(QStringLiteral("密码"), secret::hashPassword(newPassword()->text(), secret::Strength::Operator));
        change.update();
        name = users_.value(QStringLiteral("姓名")).toString();
    } catch (const db::Error &e) {
        warn(ui::unexpectedErrorText(e.number(), e.message()));
        return;
    }
    // Closed before the log is written. A log failure after this point only warns, since the
    // password is already stored.
    users_.close();
    mis_.close();
    try {
        WriteLog(QStringLiteral("修改操作员密码：[") + operatorCode + QStringLiteral("][") + name + QStringLiteral("]"));
    } catch (const db::Error &e) {
        warn(QStringLiteral("密码已修改，操作日志未能写入！\r\n\r\n错误信息：") + e.detail());
    }
    changed();
}

void Pass::reject()
{
    users_.close();
    mis_.close();
    QDialog::reject();
}
