// Every window of the back office shows its controls whole as a user meets it on the demo shop with
// its posted week: no label, box, list, button, tab or grid heading narrower than its text, no empty
// box narrower than what it takes, none outside its window, none over another, on every tab page.
// The table walks the main window, the splash window, each form of the menu as it opens, and what a
// form opens or shows by a later step: result and print forms with their rows, pick lists, card
// panels, password boxes, busy labels and the modem's buttons once connected. A window that takes
// the main window's inner area stays inside it.
#include "management/Forms.h"
#include "management/core/MDIFrm.h"
#include "management/core/Splash.h"
#include "management/reports/QueryForms.h"
#include "management/reports/templates/InstalledTemplates.h"
#include "tests/support/BackOffice.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RegisteredControl.h"
#include "tests/support/WholeControls.h"
#include "tools/shopdb/DemoWeek.h"

#include <QDialog>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace testing_support;

namespace {

// The first day of the demo shop's posted week, which ends the day before the business date.
constexpr const char *WeekBegins = "2003-05-13";

class WholeWindows : public FormTest {
public:
    void SetUp() override
    {
        FormTest::SetUp();
        ASSERT_TRUE(reportControl_.registered());
        reports::installTemplates(shop_.backOfficeFolder() + QStringLiteral("/Report"));
        demoshop::postDemoWeek(shop_.folders(), 1);
        frame_ = std::make_unique<MDIFrm>(lumoraForms());
        frame_->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    }

    std::unique_ptr<QDialog> open(const QString &name)
    {
        std::unique_ptr<QDialog> form(forms::findForm(lumoraForms(), name)->create(frame_.get()));
        form->show();
        return form;
    }

    static void expectWhole(QWidget *window, const BoxTexts &takes = {})
    {
        EXPECT_EQ(cutControls(window, takes), QStringList()) << window->objectName().toStdString();
    }

    // The window the button runs modally, checked once its rows are in (a print form's report
    // loaded), then `then` acts in it before it closes.
    void expectModalWhole(QWidget *form, const QString &button, const std::function<void(QDialog *)> &then = {},
                          bool loads = true)
    {
        // Held by the driver too: a driver left queued by a failed click must not reach into this call.
        const auto shown = std::make_shared<bool>(false);
        recorder_.onModal([shown, then, loads](QDialog *window) {
            *shown = true;
            if (auto *print = qobject_cast<reports::PrintForm *>(window); print && loads) {
                EXPECT_TRUE(QTest::qWaitFor([print] { return print->reportLoaded(); }, 10000)) << "no rows came";
            }
            expectWhole(window);
            if (then)
                then(window);
            return window->result();
        });
        click(form, button);
        EXPECT_TRUE(*shown) << button.toStdString() << " opened no window";
    }

    // Checks the window each moment the control shows: a busy label shown and hidden again while a
    // step runs, before the event loop returns.
    void expectWholeWhenShown(QWidget *window, const QString &controlName, int *times)
    {
        struct OnShow : QObject {
            std::function<void()> check;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    check();
                return false;
            }
        };
        auto *watch = new OnShow;
        watch->setParent(window);
        watch->check = [window, times] {
            ++*times;
            expectWhole(window);
        };
        if (QWidget *shows = control<QWidget>(window, controlName))
            shows->installEventFilter(watch);
    }

    // The week's first day in every date box that begins a range.
    static void typeWeek(QDialog *form)
    {
        for (const char *box : {"txtBegin", "txtDate1", "txtRkBegin"})
            if (form->findChild<QLineEdit *>(QString::fromLatin1(box)))
                type(form, QString::fromLatin1(box), QString::fromLatin1(WeekBegins));
    }

    using BackOfficeTest::recorder_;
    using BackOfficeTest::shop_;
    RegisteredReportControl reportControl_;
    std::unique_ptr<MDIFrm> frame_;
};

TEST_F(WholeWindows, TheMainWindowAndEveryFormOfTheMenuShowEveryControlWhole)
{
    EXPECT_EQ(cutControls(frame_.get()), QStringList());
    for (const forms::FormEntry &entry : lumoraForms()) {
        SCOPED_TRACE(entry.form.toStdString());
        const std::unique_ptr<QDialog> form = open(entry.form);
        EXPECT_EQ(cutControls(form.get()), QStringList());
    }
}

// The Chinese texts of the forms are drawn in the CJK fonts the demo shows them in: the maintenance
// forms' "宋体" and the other forms' own font both reach a Noto CJK face for them.
TEST_F(WholeWindows, TheFormsDrawTheirChineseInTheCjkFonts)
{
    for (const char *name : {"Spxx", "Xscx"}) {
        const std::unique_ptr<QDialog> form = open(QString::fromLatin1(name));
        QTextLayout layout(form->windowTitle(), form->findChild<QLabel *>()->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            EXPECT_TRUE(run.rawFont().familyName().contains(QStringLiteral("CJK"), Qt::CaseInsensitive)) << name << ": " << run.rawFont().familyName().toStdString();
    }
}

// A window a form opens or a part of a window a later step shows, and the step.
struct Reached {
    const char *window;
    const char *step;
    std::function<void(WholeWindows &)> reach;
};

// A modem on the pseudo-terminal pair of a port, played on the window's own thread while the window
// waits for its words: "OK" to a command, "CONNECT 9600" to a dial.
class AnsweringModem {
public:
    explicit AnsweringModem(int com)
    {
        pty_.bindCom(com);
        timer_.callOnTimeout([this] {
            heard_ += pty_.receive(1, 1);
            for (qsizetype end; (end = heard_.indexOf('\r')) >= 0; heard_.remove(0, end + 1)) {
                const QByteArray command = heard_.left(end).trimmed().toUpper();
                if (command.startsWith("ATD"))
                    pty_.send("\r\nCONNECT 9600\r\n");
                else if (command.startsWith("AT"))
                    pty_.send("\r\nOK\r\n");
            }
        });
        timer_.start(10);
    }

private:
    PtyPair pty_;
    QTimer timer_;
    QByteArray heard_;
};

// A criteria form over the demo week, with the further boxes typed: its result window, checked with
// its rows in (loaded by its report control, unless the form fills them itself).
using Typed = std::vector<std::pair<const char *, const char *>>;
Reached result(const char *criteria, const char *ok, const char *window, const Typed &typed = {}, bool loads = true)
{
    return {window, criteria, [criteria, ok, typed, loads](WholeWindows &t) {
                const std::unique_ptr<QDialog> form = t.open(QString::fromLatin1(criteria));
                WholeWindows::typeWeek(form.get());
                for (const auto &[box, text] : typed)
                    type(form.get(), QString::fromLatin1(box), QString::fromUtf8(text));
                t.expectModalWhole(form.get(), QString::fromLatin1(ok), {}, loads);
            }};
}

// A form and the step that shows a part of it: the form checked after the step.
Reached shown(const char *form, const char *step, std::function<void(QDialog *)> act)
{
    return {form, step, [form, act](WholeWindows &t) {
                const std::unique_ptr<QDialog> window = t.open(QString::fromLatin1(form));
                act(window.get());
                WholeWindows::expectWhole(window.get());
            }};
}

// Clicks the buttons in turn.
std::function<void(QDialog *)> clicks(std::initializer_list<const char *> buttons)
{
    return [names = QList<const char *>(buttons)](QDialog *form) {
        for (const char *button : names)
            click(form, QString::fromLatin1(button));
    };
}

// A form whose busy label shows while its OK button's step runs: the form checked at that moment.
// The step ends in a result window, or on a page of the form itself.
Reached busy(const char *form, const char *label, const char *ok, bool opensWindow)
{
    return {form, "the busy label while the query runs", [form, label, ok, opensWindow](WholeWindows &t) {
                const std::unique_ptr<QDialog> window = t.open(QString::fromLatin1(form));
                WholeWindows::typeWeek(window.get());
                int times = 0;
                t.expectWholeWhenShown(window.get(), QString::fromLatin1(label), &times);
                if (opensWindow)
                    t.recorder_.onModal([](QDialog *result) { return result->result(); });
                click(window.get(), QString::fromLatin1(ok));
                EXPECT_GE(times, 1) << label << " never showed";
            }};
}

TEST_F(WholeWindows, WhatAFormOpensOrALaterStepShowsIsWhole)
{
    const Reached windows[] = {
        {"Splash", "start-up, while Query is compacted",
         [](WholeWindows &t) {
             Splash splash(t.shop_.backOfficeFolder());
             splash.show();
             expectWhole(&splash);
         }},
        // The sales and partner queries.
        result("Xscx", "cmdQuery(0)", "Xscx2"),
        result("Zdcx", "cmdQuery(0)", "Zdcx2"),
        result("Thcx", "cmdQuery(0)", "Thcx2"),
        result("Xsmxcx", "cmdQuery", "Xsmxcx2"),
        result("Xshzcx", "cmdQuery(0)", "Xshzcx2"),
        result("Xszhcx", "cmdQuery(0)", "Xszhcx2"),
        result("Gyscx", "cmdCx(0)", "Gyscx2"),
        result("Khcx", "cmdCx(0)", "Khcx2"),
        result("Khqkfx", "cmdCx(0)", "Khqkfx2"),
        {"Khqkcx2", "Khqkcx: every customer, Enter on the first, then 明细 of a bill",
         [](WholeWindows &t) {
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Khqkcx"));
             type(form.get(), "txtWm", "*");
             t.expectModalWhole(form.get(), QStringLiteral("cmdCx(0)"), [](QDialog *bills) {
                 click(bills, "cmdCx(0)");
                 expectWhole(bills);
             });
         }},
        // The income and cost details; the summaries show their results on their own second page.
        result("Srmxcx", "cmdQuery(0)", "Srmxcx2"),
        result("Cbmxcx", "cmdQuery(0)", "Cbmxcx2", {}, false),
        busy("Srcx", "lblTj", "cmdQuery", false),
        busy("Srhzcx", "lblTj", "cmdQuery", false),
        busy("Cbhzcx", "lblTj", "cmdQuery", false),
        {"Srhzcx", "the week queried: its results page", [](WholeWindows &t) {
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Srhzcx"));
             typeWeek(form.get());
             click(form.get(), "cmdQuery");
             expectWhole(form.get());
         }},
        // The stock queries.
        result("Rkmxcx", "cmdQuery(0)", "Rkmxcx2"),
        result("Ckmxcx", "cmdQuery(0)", "Ckmxcx2"),
        result("Dbmxcx", "cmdQuery(0)", "Dbmxcx2"),
        result("Kcmxcx", "cmdHjcx(0)", "Kcmxcx2"),
        result("Kchzcx", "cmdHjcx(0)", "Kchzcx2"),
        result("Kcqhcx", "cmdSpxx(0)", "Kcqhcx2", {}, false),
        result("Kcbjcx", "cmdQuery(0)", "Kcbjcx2"),
        result("Zxspcx", "cmdQuery(0)", "Zxspcx2", {{"txtSl1", "0"}, {"txtSl2", "5"}}),
        result("Spcxdy", "cmdSpxx(0)", "Spcxdy2"),
        // The cards, the log, the scale table and the bill windows.
        result("Yktczcx", "cmdYqk(0)", "Yktczcx2"),
        result("Blackbox", "cmdBox(0)", "Blackbox2"),
        result("Sctmcxx", "cmdSpxx(0)", "Sctmcxx2"),
        result("Zdyjgl", "cmdQuery(0)", "Zdyjgl2"),
        result("Xszdqc", "cmdQuery(0)", "Xszdqc2"),
        result("Wjzdqc", "cmdQuery(0)", "Wjzdqc2"),
        busy("Zdyjgl", "lblTj", "cmdQuery(0)", true),
        busy("Xscx", "lblTj", "cmdQuery(0)", true),
        busy("Zdcx", "lblTj", "cmdQuery(0)", true),
        {"QMessageBox", "Xscx: 确定 with the begin date emptied",
         [](WholeWindows &t) {
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Xscx"));
             type(form.get(), "txtDate1", QString());
             click(form.get(), "cmdQuery(0)");
             ASSERT_EQ(t.recorder_.messages().size(), 1u);
             QMessageBox box(form.get());
             ui::prepareMessageBox(box, t.recorder_.messages().back());
             box.show();
             expectWhole(&box);
             t.recorder_.clear();
         }},
        {"Remotfs", "测试 and 拨号 on a modem that answers: 拨号, 发送 and 挂断 once connected",
         [](WholeWindows &t) {
             for (const auto &[code, value] : {std::pair{"COM", "1"}, {"COMCSCS", "9600,N,8,1"}, {"COMTXXY", "0"}, {"COMTEL", "8008"}})
                 t.shop_.execute(QStringLiteral("update 系统参数信息 set 参数内容 = ? where 参数编码 = ?"),
                                 {QString::fromLatin1(value), QString::fromLatin1(code)});
             AnsweringModem modem(1);
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Remotfs"));
             click(form.get(), "cmdRemot(0)");
             click(form.get(), "cmdRemot(1)");
             EXPECT_TRUE(QTest::qWaitFor([&] { return control<QPushButton>(form.get(), "cmdRemot(3)")->isVisible(); }, 5000));
             expectWhole(form.get());
         }},
        {"QInputDialog", "Yktgl: 快速查询 asks for a card number",
         [](WholeWindows &t) {
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Yktgl"));
             click(form.get(), "cmdYqk(5)");
             ASSERT_EQ(t.recorder_.inputs().size(), 1u);
             QInputDialog box(form.get());
             ui::prepareInputDialog(box, t.recorder_.inputs().back());
             box.show();
             expectWhole(&box, {{QString(), QStringLiteral("8800000000001")}});
         }},
        // Pick lists and panels.
        shown("Spxx", "增加, then the supplier pick list", clicks({"cmdSpxx(0)", "cmdCjxx(0)"})),
        shown("Spxx", "增加, then the pick list of stock codes", clicks({"cmdSpxx(0)", "cmdKcbm"})),
        shown("Tzrkd", "建立新单, then the supplier pick list",
              [](QDialog *f) {
                  trigger(f, "Create");
                  click(f, "cmdGhdw");
              }),
        shown("Tzrkd", "建立新单, then the goods browser",
              [](QDialog *f) {
                  trigger(f, "Create");
                  click(f, "cmdSpxx");
              }),
        shown("Tzrkd", "帮助: the help panel", [](QDialog *f) { trigger(f, "Help"); }),
        shown("Sctmcxx", "the supplier pick list", clicks({"cmdGys"})),
        shown("Xscx", "the supplier pick list", clicks({"cmdGys"})),
        shown("Xsmxcx", "the supplier pick list", clicks({"cmdGys"})),
        shown("Kcqhcx", "the supplier pick list", clicks({"cmdGys"})),
        shown("Zxspcx", "the supplier pick list", clicks({"cmdGys"})),
        shown("Yktgl", "合并卡: the merge panel", clicks({"cmdYqk(6)"})),
        shown("Yktgl", "批量输卡: the batch panel", clicks({"cmdYqk(9)"})),
        shown("Yktczgl", "充值: the top-up panel", clicks({"cmdYqk(0)"})),
        {"Yktjfzplq", "a card with points: 领取, then 购物明细",
         [](WholeWindows &t) {
             t.shop_.execute(QStringLiteral("update 一卡通信息 set 积分余额 = 500"));
             const std::unique_ptr<QDialog> form = t.open(QStringLiteral("Yktjfzplq"));
             click(form.get(), "cmdZplq(0)");
             expectWhole(form.get());
             click(form.get(), "cmdZplq(2)");
             click(form.get(), "cmdZplq(3)");
             expectWhole(form.get());
         }},
    };
    for (const Reached &w : windows) {
        SCOPED_TRACE(std::string(w.window) + ": " + w.step);
        recorder_.clear();
        w.reach(*this);
        EXPECT_EQ(recorder_.messageTexts(), QStringList());
    }
}

// The large forms and the charts take the main window's inner area: their frames lie inside it,
// clear of its menu and its status bar.
TEST_F(WholeWindows, AFormOverTheMainWindowKeepsToItsInnerArea)
{
    const QWidget *inner = frame_->centralWidget();
    const QRect area(inner->mapToGlobal(QPoint(0, 0)), inner->size());
    const auto expectInside = [&](const QWidget *form) {
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << form->objectName().toStdString() << ": frame " << frame.x() << ","
                                          << frame.y() << " " << frame.width() << "×" << frame.height() << " in "
                                          << area.x() << "," << area.y() << " " << area.width() << "×" << area.height();
    };
    for (const char *name : {"Times", "Spxx", "Gysxx", "Khzk", "Tzrkd", "Tzckd"})
        expectInside(open(QString::fromLatin1(name)).get());
    for (const char *name : {"Rxstjt11", "Rxstjt21", "Yxstjt11", "Yxstjt21", "Nxstjt11", "Nxstjt21"}) {
        const std::unique_ptr<QDialog> criteria = open(QString::fromLatin1(name));
        bool shown = false;
        recorder_.onModal([&](QDialog *chart) {
            shown = true;
            expectInside(chart);
            EXPECT_EQ(cutControls(chart), QStringList()) << chart->objectName().toStdString();
            return chart->result();
        });
        click(criteria.get(), "cmdQuery");
        EXPECT_TRUE(shown) << name;
    }
    EXPECT_EQ(recorder_.messageTexts(), QStringList());
}

} // namespace

