// About, the designer's about box: the program's name, the support page as a link that opens in the
// browser through the report control, the contact lines and "确   定".
#pragma once

#include <QDialog>

#include <functional>

namespace ledgeron {

class About : public QDialog {
    Q_OBJECT

public:
    // `openAddress` opens an address in the browser (the main window's control's ShellWeb).
    explicit About(std::function<void(const QString &)> openAddress, QWidget *parent = nullptr);
};

} // namespace ledgeron
