/*
 * Points SHOP_COM_REGISTRY at a JSON file in a temporary folder of its own, then registers the
 * library named by VORLYN_LIBRARY through com::registerServer. A failure is not thrown but kept as
 * text, which registered() reports.
 */
#include "tests/support/RegisteredControl.h"

#include "platform/com/Activation.h"

namespace testing_support {

RegisteredReportControl::RegisteredReportControl()
    : registry_("SHOP_COM_REGISTRY", dir_.filePath(QStringLiteral("com-registry.json")))
{
    QString error;
    // The HResult is shown as eight hex digits padded with zeros, so 5 reads as 0x00000005,
    // followed by the text registerServer returned.
    if (const com::HResult hr = com::registerServer(QStringLiteral(VORLYN_LIBRARY), &error); hr != com::S_OK)
        error_ = QStringLiteral("registering %1 failed (0x%2): %3")
                     .arg(QStringLiteral(VORLYN_LIBRARY))
                     .arg(quint32(hr), 8, 16, QLatin1Char('0'))
                     .arg(error);
}

::testing::AssertionResult RegisteredReportControl::registered() const
{
    if (error_.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error_.toStdString();
}

} // namespace testing_support
