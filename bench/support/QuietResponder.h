// A ui::Responder for benchmarks: a message box answers its first button and keeps its text (a
// failure the benchmark can report), a modal window is rejected at once, every other dialog is
// cancelled. A benchmark overrides what it drives.
#pragma once

#include "platform/ui/Ui.h"

#include <QDialog>

class QuietResponder : public ui::Responder {
public:
    QString failure;
    ui::Button message(QWidget *, const ui::Message &m) override
    {
        failure = m.text;
        return ui::buttonsOf(m.buttons).front();
    }
    std::optional<QString> input(QWidget *, const ui::Input &) override { return std::nullopt; }
    int runModal(QDialog *dialog) override
    {
        dialog->reject();
        return QDialog::Rejected;
    }
    QString file(QWidget *, const ui::FileRequest &) override { return {}; }
    bool print(QWidget *, QPrinter *) override { return false; }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<QColor> colour(QWidget *, const QColor &) override { return std::nullopt; }
};
