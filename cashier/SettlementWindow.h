// The settlement window of the till ("结帐"), modal over a sales window: the bill's sums, the
// amount handed in, the change, the card panel, and the commit. Zdjz (800×600) and Zdjz2 (640×480)
// are this window with their own layout data.
#pragma once

#include "cashier/model/CardBookings.h"
#include "cashier/model/CommitSteps.h"
#include "cashier/model/Settlement.h"

#include <QDialog>
#include <QSize>

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace till {

class BillCommit;
class BillSession;

// What the two layouts of the settlement window differ in (twips).
struct SettlementLayout {
    QString name;           // "Zdjz" or "Zdjz2"
    QSize designTwips;      // the window
    int openWidth;          // the width while the card panel is hidden
    int cardWidth;          // the width with the card panel
    bool methodCaption;     // "结算：" stands before the method's name
};

class SettlementWindow : public QDialog {
    Q_OBJECT
public:
    // Opens over the sales window `parent` to settle the open bill of `bill`.
    SettlementWindow(const SettlementLayout &layout, BillSession &bill, QWidget *parent);
    ~SettlementWindow() override;

    const Settlement &settlement() const { return *settlement_; }
    bool committed() const { return committed_; }
    // Stops the commit after each step, for a test.
    void setStepHook(StepHook hook) { hook_ = std::move(hook); }
    // One tick of the closing timer.
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void open();
    void amountEntered();
    void changeEntered();
    void payByCard();
    // Asks for the points card; the number, or nothing.
    std::optional<QString> askPointsCard(BillCommit &commit);
    // The change on a card a settlement goes on with.
    struct StoredChange {
        QString card;
        db::Currency amount;
    };
    // Asks for the card the change goes onto and books it there (Enter in txtZx); the card and the
    // amount on it (an earlier booking that stands, in its place), or nothing when the change is
    // not booked (the message says why).
    std::optional<StoredChange> storeChange(BillCommit &commit, db::Currency stored);
    // Hands the commit what the window gives it: the step hook, where it tells the cashier, the
    // drawer's progress and where change standing on a card shows.
    void prepare(BillCommit &commit);
    // The card panel with the change put on a card, and the cash change beside it.
    void showChangeOnCard(const QString &card, db::Currency amount, std::optional<db::Currency> balance, const QString &note);
    std::optional<MemberCard> askChangeCard();
    // Asks for a card number until a card valid today is found (or the answer is blank) in the Mis
    // of CurrentDataPath; `unknown` is the message for a number without such a card.
    std::optional<MemberCard> askCard(const std::function<QString()> &ask,
                                      const std::function<CardLookup(db::Database &, const QString &, MemberCard &)> &find,
                                      const QString &unknown);
    void commit(BillCommit &commit, std::optional<QString> changeCard, db::Currency stored);
    void showCardPanel();
    void say(const QString &text);
    QString methodEntry() const;

    SettlementLayout layout_;
    BillSession &session_;
    std::unique_ptr<Settlement> settlement_;
    StepHook hook_;
    bool committed_ = false;
    int tickCount_ = 0;
    QString pointsNote_;

    QWidget *panel_ = nullptr;
    QLabel *lblXj_ = nullptr, *lblSf_ = nullptr, *lblHj_ = nullptr, *lblJsfs_ = nullptr, *lblZk_ = nullptr;
    QLineEdit *txtSs_ = nullptr;
    QLabel *lblZlt_ = nullptr, *lblZl_ = nullptr, *lblZx_ = nullptr;
    QLineEdit *txtZx_ = nullptr;
    QLabel *lblMess_ = nullptr;
    QPushButton *cmdExit_ = nullptr;
    QGroupBox *fraJz_ = nullptr;
    QLabel *lbl_Lj_ = nullptr, *lbl_Zp_ = nullptr, *lblKh_ = nullptr, *lblLj_ = nullptr, *lblZp_ = nullptr, *lblBz_ = nullptr;
    QTimer *timer_ = nullptr;
};

// The usual factory of a settlement window: the layout's window for the bill, over the sales window.
template <class Window>
std::unique_ptr<QDialog> makeSettlement(BillSession &bill, QWidget *salesWindow)
{
    return std::make_unique<Window>(bill, salesWindow);
}

} // namespace till
