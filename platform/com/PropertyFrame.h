// PropertyFrame: the modal frame around the property pages of one or more objects, with OK, Cancel
// and Apply (OleCreatePropertyFrame); OK closes only when every page applied cleanly.
#pragma once

#include "platform/com/Ole.h"

#include <QDialog>

#include <memory>

class QTabWidget;

namespace com {

class PropertyFrame : public QDialog {
    Q_OBJECT

public:
    PropertyFrame(QWidget *parent, const QString &caption, const QList<DispatchPtr> &objects,
                  const QList<std::shared_ptr<PropertyPage>> &pages);

    // Applies every page; false when one refused or failed.
    bool applyAll();

private:
    QList<std::shared_ptr<PropertyPage>> pages_;
    QTabWidget *tabs_;
};

// Runs the frame modally (through the dialog seam); returns its result code.
int showPropertyFrame(QWidget *parent, const QString &caption, const QList<DispatchPtr> &objects,
                      const QList<std::shared_ptr<PropertyPage>> &pages);

} // namespace com
