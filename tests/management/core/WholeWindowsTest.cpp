// Every window of the back office opens over the main window with every control whole: no label,
// box, list, button or tab narrower than its text, none outside the window, none over another; and
// a window that takes the main window's inner area stays inside it.
#include "management/Forms.h"
#include "management/core/MDIFrm.h"
#include "tests/support/BackOffice.h"
#include "tests/support/WholeControls.h"

#include <QDialog>
#include <QTest>

using namespace testing_support;

namespace {

class WholeWindows : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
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
