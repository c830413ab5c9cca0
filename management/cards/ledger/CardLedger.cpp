/*
 * Carries out the back-office card bookings on the main database: batch issue, merge, void,
 * password clear and change, top-up and gift redemption. Each booking opens a db::Transaction,
 * checks its card inside it and commits at the end. Every early return comes before any write.
 * Balances move through db::addToAmount as increments in the database. step() calls the optional
 * StepHook before each statement. Password hashing runs before any transaction opens, and for a
 * batch it is spread over threads.
 */
#include "management/cards/ledger/CardLedger.h"

#include "platform/db/Balance.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "shared/TextWidth.h"
#include "shared/schema/Schema.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace cards {

namespace {

// Every booking passes its hook through here; an empty hook does nothing.
void step(const StepHook &hook)
{
    if (hook)
        hook();
}

} // namespace

QString hashCardPassword(const QString &password) { return secret::hashPassword(password, secret::Strength::Card); }

QStringList hashCardPasswords(const QStringList &passwords)
{
    // Each slot is written by exactly one thread, the one that drew its index from next, so the
    // vector needs no lock.
    std::vector<QString> hashes(size_t(passwords.size()));
    std::atomic<qsizetype> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            // next++ hands out indexes atomically. With 3 passwords and 2 threads, each of 0, 1
            // and 2 goes to exactly one thread, and a thread stops once it draws 3 or more.
            for (qsizetype i = next++; i < passwords.size(); i = next++)
                hashes[size_t(i)] = hashCardPassword(passwords[i]);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureLock);
            failure = std::current_exception();
            next = passwords.size(); // the others stop at their next password
        }
    };
    // There are never more workers than passwords. With 2 passwords on an 8-processor machine
    // there are 2 workers. With none there are 0, and the work() call below returns at once,
    // giving an empty list.
    const qsizetype workers = std::min<qsizetype>(std::max(1u, std::thread::hardware_concurrency()), passwords.size());
    std::vector<std::thread> threads;
    for (qsizetype t = 1; t < workers; ++t)
        threads.emplace_back(work);
    // The calling thread is one of the workers, so only workers − 1 threads are started.
    work();
    for (std::thread &t : threads)
        t.join();
    // Rethrown only after every thread is joined; when several fail, the failure stored last is
    // the one thrown.
    if (failure)
        std::rethrow_exception(failure);
    return QStringList(hashes.begin(), hashes.end());
}

bool cardPasswordMatches(const QString &stored, const QString &typed)
{
    // An empty stored value accepts only an empty typed password and is never passed to
    // verifyPassword.
    if (stored.isEmpty())
        return typed.isEmpty();
    return secret::verifyPassword(stored, typed);
}

// ---- Batch issue

int batchSize(double count) { return int(std::nearbyint(count - 1)) + 1; }

std::optional<QStringList> batchNumbers(const QString &start, double count)
{
    // The start must be 1 to CardNumberLength characters, all ASCII digits, so toLongLong below
    // always sees a plain number that fits.
    if (start.isEmpty() || start.size() > CardNumberLength)
        return std::nullopt;
    for (const QChar c : start)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 first = start.toLongLong();
    const int n = batchSize(count);
    QStringList numbers;
    numbers.reserve(n);
    // A count whose batchSize is 0 or less leaves the loop unrun and gives an empty list.
    for (int i = 0; i < n; ++i) {
        // rightJustified only pads and never cuts: "999" × 2 gives 999 and 1000. "9999999999999" ×
        // 2 gives nothing, since its second number has 14 digits.
        const QString number = QString::number(first + i).rightJustified(start.size(), QLatin1Char('0'));
        if (number.size() > CardNumberLength)
            return std::nullopt;
        numbers << number;
    }
    return numbers;
}

BatchOutcome issueBatch(db::Database &mis, const QStringList &numbers, const CardIssue &issue, const StepHook &hook)
{
    BatchOutcome outcome;
    QSet<QString> taken;
    {
        // Stored numbers are compared upper-cased, so one differing only in letter case counts as
        // taken.
        db::Recordset rs = mis.openRecordset(QStringLiteral("select 卡号 from 一卡通信息"), {}, db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            taken.insert(rs.value(0).toString().toUpper());
    }
    QStringList fresh;
    // A number given twice passes this check both times; the second insert then hits the duplicate
    // key and is counted as skipped.
    for (const QString &number : numbers) {
        if (taken.contains(number.toUpper()))
            ++outcome.skipped;
        else
            fresh << number;
    }
    // A new card's password is its number.
    const QStringList hashes = hashCardPasswords(fresh);

    db::Transaction t(mis);
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        // The hook runs once before each insert.
        step(hook);
        try {
            mis.execute(QStringLiteral("insert into 一卡通信息 (卡号,密码,发放日期,有效期,储值,积分,优惠,优惠级别) "
                                       "values (?,?,?,?,?,?,?,?)"),
                        {fresh[i], hashes[size_t(i)], issue.issued, issue.expires, issue.storedValue, issue.points,
                         issue.discount, issue.level});
            ++outcome.added;
        } catch (const db::Error &e) {
            // Another PC issued the number since the list was read: skipped like the others.
            if (e.number() != db::jet::DuplicateKey)
                throw;
            ++outcome.skipped;
        }
    }
    t.commit();
    return outcome;
}

// ---- Merge and void

std::optional<Balances> cardBalances(db::Database &mis, const QString &card)
{
    db::Recordset rs = mis.openRecordset(QStringLiteral("select 储值余额,积分余额 from 一卡通信息 where 卡号 = ?"), {card},
                                         db::RecordsetType::Snapshot);
    if (rs.eof())
        return std::nullopt;
    return Balances{rs.value(0).toCurrency(), rs.value(1).toCurrency()};
}

bool mergeCards(db::Database &mis, const QString &oldCard, const QString &newCard, const StepHook &hook)
{
    // Both cards are read inside the transaction, so the balances added are the ones held when the
    // merge runs.
    db::Transaction t(mis);
    step(hook);
    const std::optional<Balances> old = cardBalances(mis, oldCard);
    step(hook);
    // Returns before any write when either card is missing.
    if (!old || !cardBalances(mis, newCard))
        return false;
    // The records are renumbered in place; their amounts and dates stay as they are.
    for (const char *records : {"一卡通积分信息", "一卡通充值信息", "一卡通购物信息"}) {
        step(hook);
        mis.execute(QStringLiteral("update %1 set 卡号 = ? where 卡号 = ?").arg(QString::fromUtf8(records)), {newCard, oldCard});
    }
    // The change the tills have booked on the old card is given back from the new one when its bill
    // is not settled; what a till still has on its way to the old card goes onto the new one.
    const QString changeKeys = QStringLiteral("找零转储记录"), merges = QStringLiteral("一卡通合并记录");
    step(hook);
    schema::ensureTable(mis, schema::FileKind::ServerMis, changeKeys);
    mis.execute(QStringLiteral("update %1 set 卡号 = ? where 卡号 = ?").arg(changeKeys), {newCard, oldCard});
    step(hook);
    schema::ensureTable(mis, schema::FileKind::ServerMis, merges);
    mis.execute(QStringLiteral("insert into %1 (原卡号,新卡号) values (?,?)").arg(merges), {oldCard, newCard});
    step(hook);
    // The old card's row goes before its balances are added; the amounts were already read into
    // old.
    mis.execute(QStringLiteral("delete from 一卡通信息 where 卡号 = ?"), {oldCard});
    step(hook);
    // The increments run in the database, so a till's payment on the new card meanwhile is kept.
    // With old points 120 and new points 30, the new card ends at 150.
    db::addToAmount(mis, QStringLiteral("一卡通信息"), QStringLiteral("积分余额"), QStringLiteral("卡号 = ?"), {newCard}, old->points);
    step(hook);
    db::addToAmount(mis, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"), QStringLiteral("卡号 = ?"), {newCard},
                    old->storedValue);
    t.commit();
    return true;
}

VoidOutcome voidCard(db::Database &mis, const QString &card, bool pointsAgreed, const LogWriter &log, const StepHook &hook)
{
    db::Transaction t(mis);
    step(hook);
    db::Recordset rs = mis.openRecordset(
        QStringLiteral("select 卡号,有效期,储值余额,积分余额 from 一卡通信息 where 卡号 = ?"), {card}, db::RecordsetType::Snapshot);
    // Each refusal returns before any delete.
    if (rs.eof())
        return VoidOutcome::Gone;
    // Only a stored value above zero refuses the void, even when pointsAgreed is true.
    if (rs.value(2).toCurrency() > db::Currency())
        return VoidOutcome::StoredValueLeft;
    if (rs.value(3).toCurrency() > db::Currency() && !pointsAgreed)
        return VoidOutcome::PointsLeft;
    // The number as stored, not as passed, keys the deletes and the log text.
    const QString number = rs.value(0).toString();
    const QString text = QStringLiteral("作废一卡通信息：[卡号:%1][有效期:%2]").arg(number, rs.value(1).toString());
    // The point records go as well when the balance is 0: no card is left for them to count on.
    for (const char *records : {"一卡通积分信息", "一卡通充值信息", "一卡通购物信息"}) {
        step(hook);
        mis.execute(QStringLiteral("delete from %1 where 卡号 = ?").arg(QString::fromUtf8(records)), {number});
    }
    step(hook);
    // The log row goes through mis before the card is deleted, so it is committed or lost together
    // with the void.
    if (log)
        log(mis, text);
    step(hook);
    mis.execute(QStringLiteral("delete from 一卡通信息 where 卡号 = ?"), {number});
    t.commit();
    return VoidOutcome::Voided;
}

// ---- Passwords

bool clearCardPassword(db::Database &mis, const QString &card, const LogWriter &log, const StepHook &hook)
{
    // The hash of the empty password is made before the transaction opens.
    const QString empty = hashCardPassword(QString());
    db::Transaction t(mis);
    step(hook);
    db::Recordset rs = mis.openRecordset(QStringLiteral("select 卡号,姓名 from 一卡通信息 where 卡号 = ?"), {card},
                                         db::RecordsetType::Snapshot);
    if (rs.eof())
        return false;
    step(hook);
    // The log row is written before the password is replaced, inside the same transaction.
    if (log)
        log(mis, QStringLiteral("清除储值卡密码[卡号：%1][姓名：%2]").arg(rs.value(0).toString(), rs.value(1).toString()));
    step(hook);
    mis.execute(QStringLiteral("update 一卡通信息 set 密码 = ? where 卡号 = ?"), {empty, card});
    t.commit();
    return true;
}

bool changeCardPassword(db::Database &mis, const QString &card, const QString &oldPassword, const QString &newPassword)
{
    // coalesce turns a null password into '', so a null scalar means only that no card has the
    // number.
    const db::Value stored = mis.scalar(QStringLiteral("select coalesce(密码, '') from 一卡通信息 where 卡号 = ?"), {card});
    if (stored.isNull()) {
        // An unknown number costs the check a wrong password costs.
        secret::verifyPassword(secret::dummyHash(secret::Strength::Card), oldPassword);
        return false;
    }
    if (!cardPasswordMatches(stored.toString(), oldPassword))
        return false;
    // The new hash is made before the transaction opens.
    const QString hash = hashCardPassword(newPassword);
    db::Transaction t(mis);
    // Changed only while it still holds the password that was checked.
    const int changed = mis.execute(QStringLiteral("update 一卡通信息 set 密码 = ? where 卡号 = ? and coalesce(密码, '') = ?"),
                                    {hash, card, stored});
    t.commit();
    // 0 rows changed means another connection replaced the password after it was read; false is
    // returned and this change is not made.
    return changed == 1;
}

// ---- Top-up

std::variant<db::Currency, AmountRefusal> topUpAmount(const QString &typed)
{
    const QString text = typed.trimmed();
    const std::optional<db::Currency> parsed = db::Currency::parse(text);
    // "12abc" neither parses nor matches the pattern, giving NotAboveZero; a long run of digits
    // that fails to parse matches it, giving BeyondRange.
    if (!parsed) {
        // A plain decimal number without a minus that is no amount can only be too large for one.
        static const QRegularExpression positiveDecimal(QStringLiteral(R"(^\+?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
        if (positiveDecimal.match(text).hasMatch())
            return AmountRefusal::BeyondRange;
        return AmountRefusal::NotAboveZero;
    }
    // Rounding to two decimals comes before the zero check, so "0.004" becomes 0.00 and is
    // refused. "-5" parses but is not above zero.
    const std::optional<db::Currency> amount = db::Currency::parse(parsed->toFixed(2));
    if (!amount || *amount <= db::Currency())
        return AmountRefusal::NotAboveZero;
    return *amount;
}

std::optional<db::Currency> bookTopUp(db::Database &mis, const TopUp &topUp, const LogWriter &log, const StepHook &hook)
{
    db::Transaction t(mis);
    step(hook);
    // Only a card with 储值 = True is found, and its number as stored keys the balance, the record
    // and the log.
    const db::Value number =
        mis.scalar(QStringLiteral("select 卡号 from 一卡通信息 where 卡号 = ? and 储值 = True"), {topUp.card});
    if (number.isNull())
        return std::nullopt;
    step(hook);
    // Worked out under the transaction's lock: a balance carried past the range, or past what the
    // file keeps of it, raises Overflow before anything is written.
    const std::optional<db::Currency> balance =
        db::addToAmount(mis, QStringLiteral("一卡通信息"), QStringLiteral("储值余额"), QStringLiteral("卡号 = ?"), {number}, topUp.amount);
    step(hook);
    mis.execute(QStringLiteral("insert into 一卡通充值信息 (卡号,记帐日期,记帐时间,充值金额,操作员,备注) values (?,?,?,?,?,?)"),
                {number, topUp.date, topUp.time, topUp.amount, topUp.operatorCode, helpers::CutToWidth(topUp.remark, 20)});
    step(hook);
    if (log)
        log(mis, QStringLiteral("一卡通充值管理：[%1][%2]").arg(number.toString(), topUp.amount.toFixed(2)));
    step(hook);
    t.commit();
    return balance;
}

// ---- Gifts

RedeemResult redeemGift(db::Database &mis, const QString &card, const QString &giftCode, const StepHook &hook)
{
    RedeemResult result;
    db::Transaction t(mis);
    step(hook);
    // coalesce turns a null 积分余额 into 0, so a null scalar means only that no points card has the
    // number.
    const db::Value balance =
        mis.scalar(QStringLiteral("select coalesce(积分余额, 0) from 一卡通信息 where 卡号 = ? and 积分 = True"), {card});
    if (balance.isNull()) {
        result.refusal = RedeemRefusal::NoCard;
        return result;
    }
    step(hook);
    const db::Value threshold = mis.scalar(QStringLiteral("select 累计购物 from 一卡通积分赠品信息 where 编码 = ?"), {giftCode});
    if (threshold.isNull()) {
        result.refusal = RedeemRefusal::NoGift;
        return result;
    }
    const db::Currency needed = threshold.toCurrency();
    // The balance alone decides the refusal; records are read only once the balance reaches the
    // threshold.
    if (balance.toCurrency() < needed) {
        result.refusal = RedeemRefusal::ShortOfPoints;
        return result;
    }
    // The records oldest first; those of one minute in the order the till wrote them.
    db::Currency sum;
    {
        step(hook);
        db::Recordset records = mis.openRecordset(
            QStringLiteral("select 合计 from 一卡通积分信息 where 卡号 = ? order by 记帐日期,记帐时间,rowid"), {card});
        // Each record read is removed, the one that reaches the threshold too. With records of 30,
        // 50 and 40 and a threshold of 70, the 30 and 50 go, sum is 80 and the 40 stays.
        while (!records.eof() && sum < needed) {
            sum += records.value(0).toCurrency();
            step(hook);
            records.remove();
            records.moveNext();
        }
    }
    // When the records run out first, say 60 in all against 70, every record is gone and 70 is
    // taken from the balance. Otherwise the sum is taken, 80 in that example.
    const db::Currency consumed = sum >= needed ? sum : needed;
    step(hook);
    const std::optional<db::Currency> after =
        db::addToAmount(mis, QStringLiteral("一卡通信息"), QStringLiteral("积分余额"), QStringLiteral("卡号 = ?"), {card}, -consumed);
    t.commit();
    // A balance that addToAmount does not give back is reported as 0.00.
    result.redemption = Redemption{consumed, after.value_or(db::Currency())};
    return result;
}

} // namespace cards
