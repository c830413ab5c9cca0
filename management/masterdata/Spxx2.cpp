#include "management/masterdata/Spxx2.h"

// No cost box, no cost check and no cost column: a new goods gets the table's default cost and a
// changed goods keeps its stored one.
Spxx2::Spxx2(QWidget *parent) : Spxx(parent, false) {}
