// 修改一卡通密码: sets a new password for a member card whose holder knows the current one.
#pragma once

#include "management/forms/PasswordChange.h"
#include "platform/db/Database.h"

class Pass_czk : public forms::PasswordChange {
    Q_OBJECT
public:
    // Opens the main database; a db::Error goes to the caller.
    explicit Pass_czk(QWidget *parent = nullptr);

    // The cancel button, Escape and the close box: nothing is changed.
    void reject() override;

private:
    void ok() override;

    db::Database mis_;
};
