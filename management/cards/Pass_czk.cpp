/*
 * Changes a member card's password. The new password must be typed the same way twice; then the
 * card ledger changes it, and it refuses an unknown card code or a wrong current password.
 */
#include "management/cards/Pass_czk.h"

#include "management/cards/ledger/CardLedger.h"
#include "management/records/MainDatabase.h"
#include "platform/ui/UnexpectedError.h"

#include <QLineEdit>

Pass_czk::Pass_czk(QWidget *parent)
    : forms::PasswordChange(QStringLiteral("Pass_czk"), QStringLiteral("修改一卡通密码"), QStringLiteral("卡 编 码"),
                            cards::CardNumberLength, parent)
{
    mis_ = openMis();
}

void Pass_czk::ok()
{
    // Blanks around a password are never part of it.
    const QString wanted = newPassword()->text().trimmed();
    // Both texts are compared trimmed, so "abc " confirms "abc".
    if (confirmation()->text().trimmed() != wanted)
        return refuseConfirmation();
    try {
        // A false return means the code or the current password did not match. A database error is
        // shown, and the dialog stays open on its connection for another try.
        if (!cards::changeCardPassword(mis_, code()->text(), oldPassword()->text().trimmed(), wanted))
            return refuseCode(QStringLiteral("无效的卡号或密码，"));
    } catch (const db::Error &e) {
        warn(ui::unexpectedErrorText(e.number(), e.message()));
        return;
    }
    // Closed only on success or cancel, so every refused attempt reuses the same connection.
    mis_.close();
    changed();
}

void Pass_czk::reject()
{
    mis_.close();
    QDialog::reject();
}
