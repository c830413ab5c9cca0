// Test entry point: one offscreen QApplication for the whole run, so forms and widgets can be
// created and driven by events in any test. Operators' passwords are hashed with the card's light
// limits: every shop a test lays out hashes several, and what is tested of a hash does not depend on
// its limits (the password tests set the operator's own where they look at them).
#include "platform/secret/Password.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    secret::setOperatorHashStrength(secret::Strength::Card);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::Application app(argc, argv);
    ui::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
