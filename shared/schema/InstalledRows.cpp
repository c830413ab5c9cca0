/*
 * Writes the starting rows of each kind of new database file: resolved fills the settings' empty
 * fields, then installRows picks the writer for the kind. The server's Mis gets the serial row,
 * every parameter, ten receipt text slots, six stat categories, 24 hourly and 12 monthly chart
 * rows, a first operator holding every right, and the mnemonic letters; a till's Mis gets the
 * serial row and its device settings. Every row goes through insertRow, which binds each value as
 * a parameter.
 */
#include "shared/schema/InstalledRows.h"
#include "shared/schema/OperatorRights.h"

#include "platform/secret/Password.h"
#include "platform/text/Gbk.h"

#include <QDate>

namespace schema {

namespace {

struct Parameter {
    const char *code;
    const char *meaning;
    const char *value;
};

// Every parameter the programs read, in the order the parameter editor lists them.
const Parameter parameterRows[] = {
    {"XTDATE", "系统营业日期", ""}, // the business date, from the settings
    {"SPXXBMCD", "商品编码长度(4-6位)", "6"},
    {"SPXXBMGZ", "商品编码规则(1:前两位为品种类别)", "1"},
    {"FDBM", "分店编码(4位)", ""}, // the branch code, from the settings
    {"TMCID", "条码称条码前缀", "2"},
    {"TMCQY", "启用条码称条码(Y/N)", "N"},
    {"TMCBMGZ", "条码称条码规则(1:重量 2:金额)", "1"},
    {"TMCBMCD", "条码称条码数值位数", "5"},
    {"ROUND", "金额舍入方式(1:四舍五入 2:两次舍入)", "1"},
    {"DPXSZDSL", "单品销售最大数量", "9999"},
    {"HYDWYH", "会员单位非现金结算优惠(Y/N)", "Y"},
    {"JSZLZCZK", "结算找零转入储值卡(Y/N)", "N"},
    {"JSKQQX", "结算打印时打开钱箱(Y/N)", "Y"},
    {"WDYZDYJ", "未打印小票帐单预结(Y/N)", "N"},
    {"BFDRXSXX", "备份当日销售信息(Y/N)", "Y"},
    {"QYYQK", "启用积分卡(Y/N)", "N"},
    {"YQKTOMIX", "积分卡最低消费金额", "10"},
    {"RGSRYQKH", "人工输入积分卡号(Y/N)", "Y"},
    {"ZDDYDJ", "小票打印单价(1:原价 2:实收价)", "2"},
    {"FWFJBFWF", "送货基本服务费", "0"},
    {"FWFZDFWF", "送货最低服务费", "0"},
    {"SSZDJE", "实收最大金额", "0"},
    {"ZWTJWC", "会员签单已统计(Y/N)", "N"},
    {"BLACKBOX", "操作日志保留天数", "90"},
    {"QTXSMX", "销售帐单保留天数", "90"},
    {"YYSRCB", "营业收入成本保留天数", "730"},
    {"CZKCZ", "储值卡充值记录保留天数", "365"},
    {"CZKXFMX", "储值卡消费记录保留天数", "365"},
    {"RKDBCSJ", "入库单保留天数", "365"},
    {"CKDBCSJ", "出库单保留天数", "365"},
    {"DBDBCSJ", "调拨单保留天数", "365"},
    {"COM", "Modem串口号(1-4)", "1"},
    {"COMCSCS", "Modem串口参数", "9600,N,8,1"},
    {"COMTXXY", "Modem握手协议(0-3)", "0"},
    {"COMTEL", "总部接收电话号码", ""},
};

// Written as 统计类别 codes 1 to 6, so a name's place here plus one is its code.
const char *const statCategoryNames[] = {"人民币", "储值卡", "充值卡", "信用卡", "支票", "会员签单"};

// The serial settings shared by the barcode device, price scale and receipt printer rows.
const char *const defaultSettings = "9600,N,8,1";

// Takes the settings by value and fills only empty fields: an empty business date becomes today as
// yyyy-MM-dd, an empty branch code 0001 and warehouse 00; site code, data path and password stay
// as given.
InstallSettings resolved(InstallSettings s)
{
    if (s.businessDate.isEmpty())
        s.businessDate = QDate::currentDate().toString("yyyy-MM-dd");
    if (s.shopName.isEmpty())
        s.shopName = "Lumora超市";
    if (s.supportText.isEmpty())
        s.supportText = "请与系统管理员联系";
    if (s.branchCode.isEmpty())
        s.branchCode = "0001";
    if (s.warehouseCode.isEmpty())
        s.warehouseCode = "00";
    return s;
}

void writeSerial(db::Database &db, const InstallSettings &s)
{
    insertRow(db, "Serial", {"用户名称", "技术支持", "脚注", "网络站点", "数据路径", "仓库编码"},
              {s.shopName, s.supportText, "谢谢惠顾，欢迎再次光临！", s.siteCode, s.dataPath, s.warehouseCode});
}

void writeBarcodeDevice(db::Database &db)
{
    insertRow(db, "条码设备", {"端口", "初始参数", "数据流量", "回车换行"}, {"KEYB", defaultSettings, "0", false});
}

void writeMnemonics(db::Database &db)
{
    // The first level of GB 2312: rows 0xB0 to 0xD7, whose characters run in the order of their
    // readings, so that the first letter follows from the code.
    for (int hi = 0xB0; hi <= 0xD7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            // Each code is two bytes, lead byte hi and trail byte lo: 40 lead bytes by 94 trail
            // bytes give 3760 codes tried.
            QByteArray code;
            code.append(char(hi)).append(char(lo));
            const QString ch = text::fromGbk(code);
            // A code that does not decode to exactly one character, or gets no letter, is skipped,
            // so it adds no row.
            const QChar letter = ch.size() == 1 ? mnemonicLetter(ch[0]) : QChar();
            if (!letter.isNull())
                insertRow(db, "助记码信息", {"字库", "ID"}, {ch, QString(letter)});
        }
}

void writeServerRows(db::Database &db, const InstallSettings &s)
{
    writeSerial(db, s);
    for (const Parameter &p : parameterRows) {
        QString value = QString::fromUtf8(p.value);
        // The two parameters listed with empty values take the resolved settings; every other one
        // keeps its listed default.
        if (qstrcmp(p.code, "XTDATE") == 0)
            value = s.businessDate;
        else if (qstrcmp(p.code, "FDBM") == 0)
            value = s.branchCode;
        insertRow(db, "系统参数信息", {"参数编码", "参数说明", "参数内容"},
                  {p.code, QString::fromUtf8(p.meaning), value});
    }
    for (const char *part : {"页眉", "页脚"})
        for (int i = 1; i <= 5; ++i)
            insertRow(db, "页眉页脚", {"项目", "说明"}, {QString::fromUtf8(part) + QString::number(i), ""});
    for (int i = 0; i < 6; ++i)
        insertRow(db, "统计类别", {"统计类别", "类别名称"}, {QString::number(i + 1), statCategoryNames[i]});
    // One row per hour 1 to 24, and below one per month 1 to 12, so the day and year charts start
    // with all their rows.
    for (int h = 1; h <= 24; ++h)
        insertRow(db, "日销售统计表", {"统计时间"}, {h});
    for (int m = 1; m <= 12; ++m)
        insertRow(db, "年销售统计表", {"统计时间"}, {m});

    // The first operator may do everything, among it manage the others.
    QStringList columns = {"操作员", "姓名", "密码", "收银级别", "销售管理"};
    // Operator 1001 is stored with the password hashed, at cashier level 1 and with 销售管理 set; the
    // loops below add one column set true for each tab's group right (tabs without one are
    // skipped), each item right and each cashier right.
    db::Params values = {"1001", "管理员", secret::hashPassword(s.operatorPassword, secret::Strength::Operator),
                         "1", true};
    QStringList granted;
    for (const rights::Tab &tab : rights::tabs())
        if (!tab.groupRight.isEmpty())
            granted << tab.groupRight;
    for (const rights::ItemRight &r : rights::itemRights())
        granted << r.column;
    for (const rights::CashierRight &r : rights::cashierRights())
        granted << r.column;
    for (const QString &r : granted) {
        columns << r;
        values.push_back(true);
    }
    // columns and values grew in step, so the insert's column and value counts match.
    insertRow(db, "操作员表", columns, values);

    writeMnemonics(db);
}

void writeStationRows(db::Database &db, const InstallSettings &s)
{
    writeSerial(db, s);
    writeBarcodeDevice(db);
    // The price scale starts off (启用 N); the printer row uses paper 75 and one copy.
    insertRow(db, "电子计价称", {"启用", "串口", "初始参数", "数据流量"}, {"N", "1", defaultSettings, "0"});
    insertRow(db, "打印机设置", {"端口", "初始参数", "数据流量", "打印纸", "打印份数"},
              {"prn", defaultSettings, "0", 75, 1});
}

} // namespace

void insertRow(db::Database &db, const QString &table, const QStringList &columns, const db::Params &values)
{
    QStringList names, marks;
    for (const QString &c : columns) {
        // Names are bracketed so names containing other characters still parse; values bind to the
        // ? marks in order, so columns and values must be the same length.
        names << "[" + c + "]";
        marks << "?";
    }
    db.execute("insert into [" + table + "] (" + names.join(',') + ") values (" + marks.join(',') + ")", values);
}

QChar mnemonicLetter(QChar ch)
{
    // The first code of each letter's run in the first level of GB 2312 (no I, U or V).
    static const struct {
        int code;
        char letter;
    } starts[] = {{0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
                  {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
                  {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
                  {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'}};
    constexpr int lastCode = 0xD7F9;
    const QByteArray gbk = text::toGbk(QString(ch));
    // A character not encoded as two bytes, such as an ASCII letter, gets a null QChar.
    if (gbk.size() != 2)
        return {};
    // Lead byte high, trail byte low, in the same form as the codes in starts.
    const int code = (static_cast<unsigned char>(gbk[0]) << 8) | static_cast<unsigned char>(gbk[1]);
    if (code < starts[0].code || code > lastCode)
        return {};
    // starts is ascending, so the last start not above the code wins: a code of 0xB2C0 passes
    // 0xB0C5 but not 0xB2C1, giving B.
    char letter = 'A';
    for (const auto &s : starts)
        if (code >= s.code)
            letter = s.letter;
    return QChar(letter);
}

void installRows(FileKind kind, db::Database &db, const InstallSettings &settings)
{
    // The defaults are filled before the switch, so every writer sees the same resolved settings.
    const InstallSettings s = resolved(settings);
    switch (kind) {
    case FileKind::ServerMis:
        writeServerRows(db, s);
        break;
    case FileKind::StationMis:
        writeStationRows(db, s);
        break;
    case FileKind::His:
        writeMnemonics(db);
        break;
    case FileKind::Config:
        // The Config file records the site code and data path as given, since resolved gives them
        // no default.
        insertRow(db, "网络站点", {"网络站点", "数据路径"}, {s.siteCode, s.dataPath});
        writeBarcodeDevice(db);
        break;
    // These kinds get their layout only, with no rows.
    case FileKind::Misb:
    case FileKind::Query:
    case FileKind::ScaleGoods:
        break;
    }
}

} // namespace schema
