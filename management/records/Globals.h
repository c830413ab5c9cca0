// The back office's global records: filled by start-up and login, read by every form.
#pragma once

#include <QSet>
#include <QString>

// The application settings loaded at start-up.
struct AppInfoRecord {
    QString UserName;         // Serial.用户名称: the shop's name
    QString BusinessDate;     // XTDATE as "yyyy-mm-dd"
    QString FixedText;        // status panel 1 and splash text
    QString Version;          // "Ver 2003.5"
    QString DataPath;         // folder of the server Mis
    bool LoggedIn = false;
    QString SupportText;      // Serial.技术支持
    short GoodsCodeLength = 0; // SPXXBMCD
    QString GoodsCodeRule;    // SPXXBMGZ
    QString BranchCode;       // FDBM
    QString ScaleBarcodePrefix; // TMCID
    QString ProgramFolder;    // the folder of Config, Query and the backup copies (set by start-up)
};

// This workstation as a site of the shop's network.
struct SiteInfoRecord {
    QString Code; // POS_ID of everything this PC writes
    QString Name;
};

// The operator who is logged in.
struct CurrentOperatorRecord {
    QString Code;
    QString Name;
    bool MayPresettle = false; // right 帐单预结管理: totals include pre-settled bills
    QSet<QString> Rights;      // the menu rights (columns of 操作员表) that are True, read at login
};

// The barcode reader of this PC.
struct BarcodeDeviceRecord {
    QString Port;        // "KEYB" or "COM1".."COM4", upper-cased
    QString Settings;    // "9600,N,8,1"
    QString Handshaking; // "0".."3"
    bool StripCrLf = false;
};

extern AppInfoRecord AppInfo;
extern SiteInfoRecord SiteInfo;
extern CurrentOperatorRecord CurrentOperator;
extern BarcodeDeviceRecord BarcodeDevice;
