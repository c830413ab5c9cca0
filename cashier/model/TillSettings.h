// The till's settings for the whole run: read from the station's Mis at start-up, completed by login
// and bill entry, read by every window of the till.
#pragma once

#include "platform/db/Currency.h"

#include <QString>

namespace till {

struct TillSettingsRecord {
    bool LoggedIn = false;             // an operator has logged in
    QString ScreenLayout;              // "800*600", "640*480" or empty: which bill form the menu opens
    QString DataPath;                  // Serial.数据路径: the server's data folder as stored
    QString CurrentDataPath;           // the last answer of FindDataPath
    QString UserName;                  // Serial.用户名称: the shop's name
    QString FixedText;                 // the splash window's and first status panel's greeting
    QString Version;                   // "Ver 2003.5"
    QString BusinessDate;              // "yyyy-mm-dd"
    QString SupportText;               // Serial.技术支持
    QString PointsCardEnabled;         // QYYQK, upper-cased
    db::Currency PointsMinimum;        // YQKTOMIX
    db::Currency GiftThresholdLow;     // lowest 累计购物 of the points gifts; set by bill entry
    db::Currency GiftThresholdHigh;    // highest 累计购物 of the points gifts; set by bill entry
    int NextBillNumber = 0;            // the number the next new bill takes
    QString BillNumber;                // the open bill's 序号, "0000"
    QString BackupBills;               // BFDRXSXX, upper-cased: "Y" copies each bill into Misb
    bool CardConfirmed = false;        // set by the stored-value card dialog of settlement
    short GoodsCodeLength = 0;         // SPXXBMCD
    short ScaleValueDigits = 0;        // TMCBMCD
    QString ScaleBarcodes;             // TMCQY, upper-cased
    QString ScaleBarcodePrefix;        // TMCID, upper-cased; read only when ScaleBarcodes is "Y"
    QString ScaleBarcodeRule;          // TMCBMGZ, upper-cased; read only when ScaleBarcodes is "Y"
    short RoundingMode = 0;            // ROUND: 1 or 2, handed to RoundValue
    QString MemberUnitDiscount;        // HYDWYH, upper-cased
    QString BranchCode;                // FDBM, trimmed
    db::Currency MaxLineQuantity;      // DPXSZDSL
    QString ReceiptPriceMode;          // ZDDYDJ, trimmed: "1" prints list prices
    bool ManualCardNumber = false;     // RGSRYQKH is "Y"
    bool PrintEnabled = false;         // receipts are printed
    bool ChangeToCard = false;         // JSZLZCZK is "Y"
    bool OpenDrawer = false;           // JSKQQX is "Y"
    db::Currency DeliveryFeeBase;      // FWFJBFWF
    db::Currency DeliveryFeeMinimum;   // FWFZDFWF
    bool PresettleWhenUnprinted = false; // WDYZDYJ is "Y"
    QString WarehouseCode;             // Serial.仓库编码, trimmed
    bool DayClosed = false;            // the day closing ran since the last login
};

extern TillSettingsRecord TillSettings;

} // namespace till
