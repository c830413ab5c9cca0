/*
 * Defines the four program-wide records the other files share.
 */
#include "management/core/Globals.h"

AppInfoRecord AppInfo;
SiteInfoRecord SiteInfo;
CurrentOperatorRecord CurrentOperator;
BarcodeDeviceRecord BarcodeDevice;
