// The sales window for 800×600 screens.
#pragma once

#include "cashier/SalesWindow.h"

namespace till {

class Zdgl : public SalesWindow {
    Q_OBJECT
public:
    explicit Zdgl(QWidget *parent = nullptr);
    static const SalesLayout &design();
};

} // namespace till
