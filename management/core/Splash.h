// The splash window of start-up: shows the shop and the program while the scratch database Query
// is compacted, and closes itself after two seconds.
#pragma once

#include <QDialog>

class Splash : public QDialog {
    Q_OBJECT
public:
    // Compacts Query in the program folder while it loads; a db::Error goes to the caller and
    // leaves Query as it was.
    explicit Splash(const QString &programFolder, QWidget *parent = nullptr);
};
