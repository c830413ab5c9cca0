// A shop with one till laid out by shopdb, seen from the settings program run in the till's folder:
// the dialogs driven by their controls' names, the station's rows and files read back.
#pragma once

#include "tests/support/TillShop.h"

#include <QMap>

class QDialog;

class SetvaneShop : public TillShop {
public:
    // Picks an item of a drop-down list with the arrow keys, as a user does without a mouse.
    static void choose(QWidget *form, const char *list, const QString &item);

protected:
    // The station file of that name ("Mis", "Misb_bak").
    QString stationFile(const QString &name) const;
    // The first row of a station table, each value as text (Yes/No as "True" or "False").
    QMap<QString, QString> stationRow(const QString &table) const;
    // Runs one statement on the station's Misb.
    void onMisb(const QString &sql, const db::Params &params = {}) const;
    // The bills of a station file as "记帐日期 序号 结帐 结转" per header, then "记帐日期 序号 编码" per
    // line, each sorted.
    QStringList billsIn(const QString &file) const;
    // Adds a settled bill of one line to a station file (Mis or Misb layout).
    void addStationBill(const QString &file, const QString &date, const QString &serial, const QString &goods,
                        bool sent = false) const;

    // Makes the window the active one, so that its boxes get the focus as they do on a desktop.
    static void activate(QWidget *window);
    // Shows the dialog as the menu would, without blocking: the test drives it, then closes it.
    template <class Dialog>
    std::unique_ptr<Dialog> show()
    {
        auto dialog = std::make_unique<Dialog>();
        dialog->show();
        activate(dialog.get());
        return dialog;
    }
};
