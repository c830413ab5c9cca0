// Test entry point: one offscreen QApplication for the whole run, so forms and widgets can be
// created and driven by events in any test.
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application app(argc, argv);
    ui::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
