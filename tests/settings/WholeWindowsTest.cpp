// Every window of the settings program shows its controls whole: its menu, and each form of its
// table as the menu opens it.
#include "settings/Initmain.h"
#include "settings/SetvaneForms.h"
#include "tests/settings/SetvaneShop.h"
#include "tests/support/WholeControls.h"

using namespace setvane;
using namespace testing_support;

namespace {

using WholeWindows = SetvaneShop;

TEST_F(WholeWindows, EveryFormOfTheTableShowsEveryControlWhole)
{
    Initmain menu;
    menu.show();
    EXPECT_EQ(cutControls(&menu), QStringList());
    for (const forms::FormEntry &entry : setvaneForms()) {
        SCOPED_TRACE(entry.form.toStdString());
        const std::unique_ptr<QDialog> form = setvaneForms().make(entry.form, nullptr);
        form->show();
        EXPECT_EQ(cutControls(form.get()), QStringList());
    }
}

} // namespace
