// Every form of the back office that the main menu opens: the tables of the subsystems joined.
#pragma once

#include "shared/FormTable.h"

const forms::FormTable &lumoraForms();
