/*
 * Builds and runs the operator maintenance dialog: a list of the 操作员表 rows, an edit frame driven
 * by a RecordEditor, and tabs of check boxes for each operator's rights. The RecordEditor handles
 * adding, changing and voiding operators, including the password hash and the starting price
 * level. Rights are edited in a separate mode marked by rightsOf_, the bookmark of the operator
 * whose rights are being edited. While that mode is on, the list is disabled and row changes do
 * not reload the boxes. LoadRights copies a row's rights columns into the boxes and the level
 * radios. SaveRights writes them back to the bookmarked row, together with the derived group
 * rights, and logs the change. beginRights and endRights switch the mode, enable or disable the
 * tab frames, and update the buttons through showRightsButtons.
 */
#include "management/core/User.h"

#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/forms/PasswordBox.h"
#include "platform/db/RecordEdit.h"
#include "platform/db/RecordsetModel.h"
#include "platform/secret/Password.h"
#include "platform/ui/Ui.h"
#include "shared/schema/OperatorRights.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

namespace user {
const QString Title = QStringLiteral("操作员管理");
} // namespace user
const QString OperatorCode = QStringLiteral("操作员");
const QString OperatorName = QStringLiteral("姓名");
const QString Password = QStringLiteral("密码");

} // namespace

User::User(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("User"));
    setWindowTitle(user::Title);

    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datUser"), QStringLiteral("grdUser"), QStringLiteral("fraWhy"), QStringLiteral("cmdUser"),
               QStringLiteral("cmdExit")});
    datUser_ = parts.list;
    datUser_->setColumns({OperatorCode, OperatorName}, {QStringLiteral("操作员"), QStringLiteral("姓名")});
    txt_czyh_ = named<QLineEdit>(QStringLiteral("txt_czyh"));
    txt_czyxm_ = named<QLineEdit>(QStringLiteral("txt_czyxm"));
    txt_czykl_ = named<QLineEdit>(QStringLiteral("txt_czykl"));
    // Masked, and empty when a change begins: the stored password is a hash no one can show.
    forms::makePasswordBox(txt_czykl_);
    txt_czykl_->setMaxLength(6);
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("操作员"), txt_czyh_}, {QStringLiteral("姓  名"), txt_czyxm_}, {QStringLiteral("密  码"), txt_czykl_}},
                     parts.save, parts.cancel);

    // The rights buttons continue the cmdUser(n) numbering at 5 to 8. None of them is
    // auto-default, so Enter in the edit frame does not trigger them.
    const auto button = [this](int index, const char *caption) {
        auto *b = named<QPushButton>(QStringLiteral("cmdUser(%1)").arg(index), QString::fromUtf8(caption), this);
        b->setAutoDefault(false);
        return b;
    };
    cmdRights_ = button(5, "修改权限");
    cmdSaveRights_ = button(6, "保存修改");
    cmdCancelRights_ = button(7, "取消修改");
    cmdAll_ = button(8, "全部选定");

    auto *left = new QVBoxLayout;
    left->addWidget(datUser_->grid(), 1);
    left->addWidget(parts.frame);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(buildRightsTabs(), 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(forms::buttonRow({parts.add, parts.modify, parts.remove, cmdRights_, cmdSaveRights_, cmdCancelRights_,
                                        cmdAll_, parts.exit}));
    forms::maintenanceLook(this, parts.frame, false);
    resize(980, 560);

    editor_ = new forms::RecordEditor(parts.controls(), this);
    // An operator code is at most four digits; the check below requires exactly four.
    editor_->text(txt_czyh_, OperatorCode).maxLength(4).filter(helpers::KeyFilter::Digits);
    editor_->text(txt_czyxm_, OperatorName).cutTo(8);
    // The password column is never loaded into the box. Showing a row clears the box instead, so
    // an empty box during a change means "keep the stored password".
    editor_->text(txt_czykl_, Password).notStored().shownBy([this](const db::Value &) { txt_czykl_->clear(); });
    editor_->addCheck(forms::hasLength(txt_czyh_, 4), QStringLiteral("请输入[4]位操作员编码！"), txt_czyh_);
    editor_->addCheck(forms::isFilled(txt_czyxm_), QStringLiteral("请输入操作员姓名！"), txt_czyxm_);
    editor_->addDuplicateCheck(QStringLiteral("操作员编码重复！"));
    // A key violation from the database is reported with the same duplicate-code message.
    editor_->setDuplicateOnKeyError(true);
    editor_->setErrorText([](const db::Error &e) {
        return QStringLiteral("未知错误！\r\n错误信息：") + e.detail();
    });
    // A new operator starts at price level 1 with the password typed (the empty one too); a change
    // keeps the stored password unless a new one is typed, and keeps the level the rights editor set.
    editor_->setOnWrite([this](db::Recordset &rs, forms::RecordEditor::Mode mode) {
        const bool adding = mode == forms::RecordEditor::Mode::Add;
        if (adding || !txt_czykl_->text().isEmpty())
            rs.setValue(Password, secret::hashPassword(txt_czykl_->text(), secret::Strength::Operator));
        if (adding)
            rs.setValue(rights::CashierLevelColumn, QStringLiteral("1"));
    });
    editor_->setLogTexts(QStringLiteral("操作员管理：["), QStringLiteral("作废操作员：["), OperatorName);
    editor_->setVoidQuestion(QStringLiteral("确认要作废当前操作员管理吗?"));
    // mayVoid is consulted before voiding, so the logged-in operator cannot void their own row.
    editor_->setVoidGuard([this] { return mayVoid(); });

    connect(editor_, &forms::RecordEditor::modeChanged, this, &User::showRightsButtons);
    connect(editor_, &forms::RecordEditor::rowVoided, this, &User::showRightsButtons);
    // Moving through the list reloads the boxes, but only outside rights mode. The boxes being
    // edited stay as ticked even if the current row changes.
    connect(datUser_->model(), &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !rightsOf_)
            LoadRights();
    });
    connect(cmdRights_, &QPushButton::clicked, this, &User::beginRights);
    // SaveRights resets rightsOf_ itself; endRights then disables the frames and restores the
    // buttons.
    connect(cmdSaveRights_, &QPushButton::clicked, this, [this] {
        SaveRights();
        endRights();
    });
    connect(cmdCancelRights_, &QPushButton::clicked, this, [this] {
        // The bookmark is cleared before reloading, so LoadRights shows the current row's stored
        // rights and the unsaved ticks are discarded.
        rightsOf_.reset();
        LoadRights();
        endRights();
    });
    // Ticks every item and cashier box; the price-level radios are left as they are.
    connect(cmdAll_, &QPushButton::clicked, this, [this] {
        for (const QList<RightBox> *boxes : {&itemBoxes_, &cashierBoxes_})
            for (const RightBox &r : *boxes)
                r.box->setChecked(true);
    });

    // Load the list, start the editor, show the first operator's rights, then leave rights mode.
    // This leaves the frames disabled and only 修改权限 visible.
    datUser_->open(QStringLiteral("select * from 操作员表 order by 操作员"));
    editor_->start();
    LoadRights();
    endRights();
}

QWidget *User::buildRightsTabs()
{
    SSTab2_ = named<QTabWidget>(QStringLiteral("SSTab2"), this);
    for (const rights::Tab &tab : rights::tabs()) {
        // Each tab's frame is kept in rightFrames_ so that beginRights and endRights can enable or
        // disable all of them at once.
        auto *frame = named<QFrame>(tab.frame);
        rightFrames_.append(frame);
        auto *grid = new QGridLayout(frame);
        int n = 0;
        // Boxes fill three columns in order: box n goes to row n / 3, column n % 3.
        const auto add = [&](QWidget *w) {
            grid->addWidget(w, n / 3, n % 3);
            ++n;
        };
        // The cashier tab has a fixed layout instead of the item list. Its boxes go to
        // cashierBoxes_ and are placed in the order named here, not in cashierRights() order.
        if (tab.caption == QStringLiteral("收银管理")) {
            // The cashier rights: three boxes, the price level, and the till's four actions.
            for (const char *column : {"调整日期", "票据重印", "收银管理"})
                for (const rights::CashierRight &r : rights::cashierRights())
                    if (r.column == QString::fromUtf8(column)) {
                        auto *box = named<QCheckBox>(r.checkBox, r.checkCaption, frame);
                        cashierBoxes_.append({r.column, box, tab.caption});
                        add(box);
                    }
            // The four level radios optJb_(0) to optJb_(3) stand for levels 1 to 4 in the level
            // column.
            auto *level = named<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("收银级别"), frame);
            auto *levels = new QHBoxLayout(level);
            const char *captions[] = {"一级", "二级", "三级", "四级"};
            for (int i = 0; i < 4; ++i) {
                optJb_[i] = named<QRadioButton>(QStringLiteral("optJb(%1)").arg(i), QString::fromUtf8(captions[i]), level);
                levels->addWidget(optJb_[i]);
            }
            auto *actions = named<QGroupBox>(QStringLiteral("Frame4"), QString(), frame);
            auto *actionRow = new QHBoxLayout(actions);
            // The four action boxes are matched by check-box name, not by column, and sit in their
            // own row.
            for (const char *name : {"chkBj", "chkTk", "chkZf", "chkBb"})
                for (const rights::CashierRight &r : rights::cashierRights())
                    if (r.checkBox == QString::fromUtf8(name)) {
                        auto *box = named<QCheckBox>(r.checkBox, r.checkCaption, actions);
                        cashierBoxes_.append({r.column, box, tab.caption});
                        actionRow->addWidget(box);
                    }
            grid->addWidget(level, 1, 0, 1, 3);
            grid->addWidget(actions, 2, 0, 1, 3);
        } else {
            // Every item right whose tab caption equals this tab's caption gets a box, in
            // itemRights() order.
            for (const rights::ItemRight &r : rights::itemRights())
                if (r.tab == tab.caption) {
                    auto *box = named<QCheckBox>(r.checkBox, r.checkCaption, frame);
                    itemBoxes_.append({r.column, box, r.tab});
                    add(box);
                }
        }
        // An empty last row takes the spare height, which keeps the boxes at the top of the frame.
        grid->setRowStretch(grid->rowCount(), 1);
        SSTab2_->addTab(frame, tab.caption);
    }
    return SSTab2_;
}

void User::LoadRights()
{
    // With no current row there is nothing to show, and the boxes keep their ticks.
    if (!datUser_->hasCurrentRow())
        return;
    const db::Recordset &rs = datUser_->recordset();
    try {
        for (const QList<RightBox> *boxes : {&itemBoxes_, &cashierBoxes_})
            for (const RightBox &r : *boxes)
                r.box->setChecked(rs.value(r.column).toBool());
        // Level text "1" to "4" ticks radio 0 to 3; for example, "3" ticks optJb_[2].
        const QString level = rs.value(rights::CashierLevelColumn).toString();
        // Any other value leaves the option buttons as they were.
        for (int i = 0; i < 4; ++i)
            if (level == QString::number(i + 1))
                optJb_[i]->setChecked(true);
    } catch (const db::Error &) {
        // A row another PC deleted meanwhile: the boxes keep what they showed.
    }
}

void User::SaveRights()
{
    // Writes go to the bookmarked operator when rights mode began on one, so they land on that row
    // even if the recordset's position moved.
    db::Recordset &rs = datUser_->recordset();
    try {
        if (rightsOf_)
            rs.setBookmark(*rightsOf_);
        {
            db::RecordEdit change(rs, db::RecordEdit::Edit);
            for (const QList<RightBox> *boxes : {&itemBoxes_, &cashierBoxes_})
                for (const RightBox &r : *boxes)
                    rs.setValue(r.column, r.box->isChecked());
            // The first ticked of the first three radios gives levels 1 to 3. For example,
            // optJb_[1] gives "2". The fourth radio, or no radio ticked, gives "4".
            int level = 4;
            for (int i = 0; i < 3; ++i)
                if (optJb_[i]->isChecked()) {
                    level = i + 1;
                    break;
                }
            rs.setValue(rights::CashierLevelColumn, QString::number(level));
            // A group right holds exactly when one of its tab's rights does.
            for (const rights::Tab &tab : rights::tabs()) {
                if (tab.groupRight.isEmpty())
                    continue;
                bool any = false;
                for (const RightBox &r : itemBoxes_)
                    any = any || (r.tab == tab.caption && r.box->isChecked());
                rs.setValue(tab.groupRight, any);
            }
            // The values are stored only when update() is reached. The log line is written after
            // the edit scope has closed.
            change.update();
        }
        WriteLog(QStringLiteral("修改操作员权限：[") + rs.value(OperatorCode).toString() + QStringLiteral("][")
                 + rs.value(OperatorName).toString() + QStringLiteral("]"));
    } catch (const db::Error &e) {
        editor_->showError(e);
    }
    // The bookmark is cleared whether or not the save succeeded, so rights mode always ends here.
    rightsOf_.reset();
}

void User::beginRights()
{
    if (!datUser_->hasCurrentRow())
        return;
    // Rights mode is marked by the bookmark of the current operator, which fixes the row that
    // SaveRights will write.
    rightsOf_ = datUser_->recordset().bookmark();
    for (QWidget *frame : rightFrames_)
        frame->setEnabled(true);
    LoadRights();
    showRightsButtons();
}

void User::endRights()
{
    rightsOf_.reset();
    for (QWidget *frame : rightFrames_)
        frame->setEnabled(false);
    showRightsButtons();
}

void User::showRightsButtons()
{
    const bool rights = bool(rightsOf_);
    // 修改权限 shows only outside rights mode and when the list has rows. The other three buttons show
    // only inside rights mode.
    cmdRights_->setVisible(!rights && !datUser_->isEmpty());
    cmdSaveRights_->setVisible(rights);
    cmdCancelRights_->setVisible(rights);
    cmdAll_->setVisible(rights);
    // The rights edited belong to the operator they began on: the list stays on it meanwhile.
    if (rights)
        datUser_->grid()->setEnabled(false);
    else if (!editor_->editing())
        datUser_->grid()->setEnabled(true);
}

bool User::mayVoid()
{
    // Any operator other than the one logged in may be voided. Refusing the current one shows the
    // message with the list as its anchor.
    if (datUser_->recordset().value(OperatorCode).toString() != CurrentOperator.Code)
        return true;
    editor_->refuse(QStringLiteral("不能作废当前登录的操作员！"), datUser_->grid());
    return false;
}
