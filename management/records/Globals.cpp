/*
 * Defines the four global records declared in Globals.h, each default-constructed.
 */
#include "management/records/Globals.h"

AppInfoRecord AppInfo;
SiteInfoRecord SiteInfo;
CurrentOperatorRecord CurrentOperator;
BarcodeDeviceRecord BarcodeDevice;
