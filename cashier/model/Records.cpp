// The global records of the till: one object each for the whole run.
#include "cashier/model/BarcodeDevice.h"
#include "cashier/model/PriceScale.h"
#include "cashier/model/PromotionWindow.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/ReceiptTexts.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"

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
