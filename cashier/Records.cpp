// The global records of the till: one object each for the whole run.
#include "cashier/BarcodeDevice.h"
#include "cashier/PriceScale.h"
#include "cashier/PromotionWindow.h"
#include "cashier/ReceiptPrinter.h"
#include "cashier/ReceiptTexts.h"
#include "cashier/TillOperator.h"
#include "cashier/TillSettings.h"
#include "cashier/TillSite.h"

namespace till {

TillSettingsRecord TillSettings;
ReceiptTextsRecord ReceiptTexts;
TillSiteRecord TillSite;
TillOperatorRecord TillOperator;
ReceiptPrinterRecord ReceiptPrinter;
PriceScaleRecord PriceScale;
BarcodeDeviceRecord BarcodeDevice;
PromotionWindowRecord SpecialPriceWindow;
PromotionWindowRecord GiftWindow;
PromotionWindowRecord BillWindow;

} // namespace till
