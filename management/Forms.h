// Every form of the back office that the main menu opens.
#pragma once

#include "management/core/FormRegistry.h"

const FormTable &lumoraForms();
