// The password change dialog: sets a new password for an operator who knows the current one.
#pragma once

#include "management/forms/PasswordChange.h"
#include "platform/db/Recordset.h"

class Pass : public forms::PasswordChange {
    Q_OBJECT
public:
    // Opens the main database and the operator list; a db::Error goes to the caller.
    explicit Pass(QWidget *parent = nullptr);

    // The cancel button, Escape and the close box: nothing is changed.
    void reject() override;

private:
    void ok() override;

    db::Database mis_;
    db::Recordset users_;
};
