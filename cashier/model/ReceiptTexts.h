// The texts around every receipt: the shop's header and the header and footer lines of 页眉页脚.
#pragma once

#include <QString>

namespace till {

struct ReceiptTextsRecord {
    QString ShopHeader; // the shop's name centred in the paper's width
    QString Header1, Header2, Header3, Header4, Header5;
    QString FootNote;   // Serial.脚注
    QString Footer1, Footer2, Footer3, Footer4, Footer5;
    int MaxBillNumber = 9999; // bill numbers have four digits
};

extern ReceiptTextsRecord ReceiptTexts;

} // namespace till
