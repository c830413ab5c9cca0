/*
 * Turns a branch's shop-day into lines and takes such lines back in at the head office. prepareDay
 * first checks that every section has rows, then encodes them all, refusing the whole day at the
 * first row that will not encode. The Receiver cuts port bytes into lines with a LineSplitter, and
 * line() sorts each one into a modem word, a section name, the end line or a record. record()
 * stages the decoded records of the call's first shop-day, and finish() replaces that day in one
 * transaction. Once refusal_ is set, every record and the end line answer "ERROR" until a ring, a
 * hang-up or the end line starts over.
 */
#include "management/storeops/batch/ModemTransfer.h"

#include "management/storeops/batch/HeadOffice.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"

namespace storeops::modem {
namespace {

// Replies end in a bare CR, the same as the lines the splitter cuts.
const QByteArray OkReply = QByteArrayLiteral("OK\r");
const QByteArray ErrorReply = QByteArrayLiteral("ERROR\r");

// The columns that name a row of the section in a refusal.
QStringList keyColumns(Section section)
{
    // These values, joined by blanks, become DayRefusal::row. Cost leaves the switch and takes the
    // final return.
    switch (section) {
    case Section::Headers:
    case Section::Lines:
        return {QStringLiteral("分店编码"), QStringLiteral("记帐日期"), QStringLiteral("POS_ID"), QStringLiteral("序号")};
    case Section::Income:
        return {QStringLiteral("分店编码"), QStringLiteral("记帐日期")};
    case Section::Cost:
        break;
    }
    return {QStringLiteral("分店编码"), QStringLiteral("记帐日期"), QStringLiteral("品种类别")};
}

QString receivingStatus(Section section)
{
    switch (section) {
    case Section::Headers:
        return QStringLiteral("正在接收帐单信息！");
    case Section::Lines:
        return QStringLiteral("正在接收帐单明细信息！");
    case Section::Income:
        return QStringLiteral("正在接收收入信息！");
    case Section::Cost:
        break;
    }
    return QStringLiteral("正在接收成本信息！");
}

QString insertOf(Section section)
{
    // For example, marks(3) gives "?,?,?".
    const auto marks = [](int n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); };
    switch (section) {
    case Section::Headers:
        return QStringLiteral("insert into 帐单头库 values (%1)").arg(marks(17));
    case Section::Lines:
        // The head office's posting leaves these lines out of its stock: 库存记帐 True.
        return QStringLiteral("insert into 帐单库 (分店编码,记帐日期,记帐时间,POS_ID,序号,编码,成本,单价,优惠价,数量,小计,优惠小计,"
                              "成本小计,销售类别,销售类别2,操作员,库存统计,库存记帐,帐单预结) values (%1)")
            .arg(marks(19));
    case Section::Income:
        return QStringLiteral("insert into 统计类别总表 values (%1)").arg(marks(21));
    case Section::Cost:
        break;
    }
    return QStringLiteral("insert into 成本统计总表 values (%1)").arg(marks(5));
}

} // namespace

// Created on first use and shared by all callers, so a change made by a test holds for every form.
Waits &waits()
{
    static Waits w;
    return w;
}

PortSettings portSettings(db::Database &mis)
{
    const auto parameter = [&](const char *code) {
        return mis.scalar(QStringLiteral("select 参数内容 from 系统参数信息 where 参数编码=?"), {QString::fromLatin1(code)}).toString();
    };
    PortSettings p;
    // Takes the last character of the trimmed COM text, so "COM3" gives 3. A last character that
    // is not a digit gives 0.
    p.port = parameter("COM").trimmed().right(1).toInt();
    p.settings = parameter("COMCSCS");
    p.handshaking = parameter("COMTXXY");
    p.phone = parameter("COMTEL");
    return p;
}

Word wordOf(const QString &line)
{
    // A word matches when it stands alone or is followed by a blank: "CONNECT 9600" is Connect,
    // while "CONNECTED" and "OKAY" are None.
    const QString t = line.trimmed().toUpper();
    const auto is = [&](const char *word) {
        const QLatin1String w(word);
        return t == w || (t.startsWith(w) && t.size() > w.size() && t.at(w.size()) == QLatin1Char(' '));
    };
    if (is("OK"))
        return Word::Ok;
    if (is("ERROR"))
        return Word::Error;
    if (is("RING"))
        return Word::Ring;
    if (is("CONNECT"))
        return Word::Connect;
    if (is("BUSY"))
        return Word::Busy;
    if (is("NO DIALTONE"))
        return Word::NoDialtone;
    if (is("NO CARRIER"))
        return Word::NoCarrier;
    if (is("ATA"))
        return Word::Ata;
    return Word::None;
}

std::vector<LineSplitter::Line> LineSplitter::feedLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype from = 0;
    // Each CR ends a line, and bytes after the last CR wait in buffer_ for the next feed. For
    // example, "OK\r\nRING\r" yields "OK" and "RING": the LF lands in RING's buffer and is removed
    // there.
    for (qsizetype cr; (cr = bytes.indexOf('\r', from)) >= 0; from = cr + 1) {
        append(bytes.constData() + from, cr - from);
        buffer_.replace('\n', QByteArray());
        // Empty lines are dropped, but a line that ran too long is always reported.
        if (!buffer_.isEmpty() || tooLong_)
            lines.push_back({text::fromGbk(buffer_), tooLong_});
        clear();
    }
    append(bytes.constData() + from, bytes.size() - from);
    return lines;
}

QStringList LineSplitter::feed(const QByteArray &bytes)
{
    QStringList texts;
    for (Line &line : feedLines(bytes))
        texts << std::move(line.text);
    return texts;
}

void LineSplitter::append(const char *bytes, qsizetype n)
{
    // Once the buffer is full, room is 0. For example, with 1000 bytes held and 50 arriving, 24
    // are kept and tooLong_ is set.
    const qsizetype room = MaxLineBytes - buffer_.size();
    if (n > room) {
        tooLong_ = true;
        n = room;
    }
    buffer_.append(bytes, n);
}

QString LineSplitter::pending() const { return text::fromGbk(QByteArray(buffer_).replace('\n', QByteArray())); }

PreparedDay prepareDay(db::Database &mis, const QString &branch, const QString &date)
{
    PreparedDay prepared;
    const db::Params day{branch, date};
    for (Section s : Sections) {
        // Every section is counted before any row is encoded, so the first empty table in section
        // order refuses the day.
        if (mis.scalar(QStringLiteral("select count(*) from %1 where 分店编码=? and 记帐日期=?").arg(tableOf(s)), day).toInt() == 0) {
            prepared.refusal = DayRefusal{DayRefusal::Kind::Incomplete, tableOf(s), {}, {}, {}};
            return prepared;
        }
    }
    DayLines lines;
    for (Section s : Sections) {
        lines.lines << tableOf(s);
        int n = 0;
        for (db::Recordset rs = mis.openRecordset(QStringLiteral("select * from %1 where 分店编码=? and 记帐日期=?").arg(tableOf(s)),
                                                  day, db::RecordsetType::Snapshot);
             !rs.eof(); rs.moveNext()) {
            try {
                lines.lines << encode(s, [&](const QString &column) { return rs.value(column); });
            } catch (const RecordRefused &e) {
                QStringList key;
                for (const QString &c : keyColumns(s))
                    key << rs.value(c).toString();
                prepared.refusal = DayRefusal{DayRefusal::Kind::Unsendable, tableOf(s), key.join(QLatin1Char(' ')), e.field(), e.reason()};
                return prepared;
            }
            ++n;
            // n stays 1 for the income section.
            if (s == Section::Income)
                break; // one row per shop-day travels
        }
        lines.counts.emplace_back(s, n);
    }
    lines.lines << endLine();
    prepared.day = std::move(lines);
    return prepared;
}

Receiver::Receiver(db::Database &mis, QString ownBranch, std::size_t maxRecords)
    : mis_(mis), own_(std::move(ownBranch)), maxRecords_(maxRecords)
{
}

std::vector<Receiver::Reaction> Receiver::feed(const QByteArray &bytes)
{
    std::vector<Reaction> reactions;
    for (const LineSplitter::Line &l : lines_.feedLines(bytes)) {
        Reaction r;
        try {
            // A db::Error becomes a refusal here, so nothing is thrown to the port's reader.
            r = l.tooLong ? refuse(QStringLiteral("接收失败：一行超过了%1个字节").arg(LineSplitter::MaxLineBytes)) : line(l.text);
        } catch (const db::Error &e) {
            r = refuse(QStringLiteral("接收失败：") + e.detail());
        }
        // Modem echoes such as OK or BUSY, and lines outside a section, give neither a reply nor a
        // status and are left out.
        if (!r.reply.isEmpty() || !r.status.isEmpty())
            reactions.push_back(std::move(r));
    }
    return reactions;
}

Receiver::Reaction Receiver::refuse(const QString &status)
{
    // The first refusal's status is kept; later refusals repeat it.
    if (refusal_.isEmpty())
        refusal_ = status;
    // Nothing of a refused call goes in: what it staged is let go now, not at its end.
    staged_.clear();
    // shrink_to_fit gives back the memory of up to maxRecords staged records.
    staged_.shrink_to_fit();
    return {ErrorReply, refusal_};
}

void Receiver::startCall()
{
    section_.reset();
    branch_.clear();
    date_.clear();
    refusal_.clear();
    staged_.clear();
}

void Receiver::hangUp()
{
    startCall();
    // A hang-up also drops the partial line.
    lines_.clear();
}

Receiver::Reaction Receiver::line(const QString &text)
{
    switch (wordOf(text)) {
    case Word::Ring:
        // A ring starts a new call, clearing the earlier call's shop-day, refusal and staged
        // records.
        startCall();
        return {QByteArrayLiteral("ATA\r"), QStringLiteral("收到振铃")};
    case Word::Connect:
        return {{}, QStringLiteral("已建立连接")};
    case Word::Ata:
        return {{}, QStringLiteral("应答呼叫")};
    case Word::NoCarrier:
        hangUp();
        return {{}, QStringLiteral("载波结束")};
    case Word::Ok:
    case Word::Error:
    case Word::Busy:
    case Word::NoDialtone:
        return {};
    case Word::None:
        break;
    }
    // A table name sets the section for the records that follow.
    if (const std::optional<Section> s = sectionOf(text)) {
        section_ = s;
        return {OkReply, {}};
    }
    if (text == endLine())
        return finish();
    if (!section_)
        return {}; // no section: the line is dropped unanswered
    return record(text);
}

Receiver::Reaction Receiver::record(const QString &text)
{
    // After a refusal, every record answers "ERROR" with the first status.
    if (!refusal_.isEmpty())
        return refuse(refusal_);
    std::vector<db::Value> values;
    try {
        values = decode(*section_, text);
    } catch (const db::Error &e) {
        return refuse(QStringLiteral("接收失败：记录无法读取") + e.detail());
    }
    // The first two fields are the branch and the date.
    const QString branch = values.at(0).toString();
    const QString date = values.at(1).toString();
    // The first record fixes the call's shop-day, and its branch is checked against the list; any
    // non-empty answer refuses the call.
    if (branch_.isEmpty()) {
        branch_ = branch;
        date_ = date;
        if (!branchRefusal(mis_, branch, own_).isEmpty())
            return refuse(QStringLiteral("拒收：分店[%1]不是本店的分店！").arg(branch_));
    }
    if (branch != branch_ || date != date_)
        return {OkReply, {}}; // not of the call's shop-day: answered, not taken
    // With maxRecords at 50000, the 50 001st record refuses the call and drops everything staged.
    if (staged_.size() >= maxRecords_)
        return refuse(QStringLiteral("接收失败：一次通话超过了%1条记录").arg(maxRecords_));
    // Inserted at index 17, the value lands in the 库存记帐 column of insertOf's column list.
    if (*section_ == Section::Lines)
        values.insert(values.begin() + 17, db::Value(true));
    staged_.emplace_back(*section_, std::move(values));
    return {OkReply, receivingStatus(*section_)};
}

Receiver::Reaction Receiver::finish()
{
    if (!refusal_.isEmpty()) {
        const QString refusal = refusal_;
        startCall();
        return {ErrorReply, refusal};
    }
    // A call that staged nothing changes no table and leaves lastBranch and lastDate as they were,
    // but still answers OK.
    if (!staged_.empty()) {
        try {
            db::Transaction t(mis_);
            // Every section's rows of the day are deleted first, so the staged records replace the
            // day rather than adding to it.
            for (Section s : Sections)
                mis_.execute(QStringLiteral("delete from %1 where 分店编码=? and 记帐日期=?").arg(tableOf(s)), {branch_, date_});
            for (const auto &[section, values] : staged_)
                mis_.execute(insertOf(section), values);
            t.commit();
        } catch (const db::Error &e) {
            startCall();
            return {ErrorReply, QStringLiteral("接收失败：") + e.detail()};
        }
        lastBranch_ = branch_;
        lastDate_ = date_;
    }
    startCall();
    return {OkReply, QStringLiteral("接收完成！！！")};
}

} // namespace storeops::modem
