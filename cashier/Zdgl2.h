// The sales window for 640×480 screens: smaller fonts, and every lowered quantity needs the right.
#pragma once

#include "cashier/SalesWindow.h"

namespace till {

class Zdgl2 : public SalesWindow {
    Q_OBJECT
public:
    explicit Zdgl2(QWidget *parent = nullptr);
    static const SalesLayout &design();
};

} // namespace till
