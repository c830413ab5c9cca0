// initmain ("Setvane"): the settings program's full-screen menu, one button per dialog; closing it
// ends the program.
#pragma once

#include <QWidget>

class QFrame;

namespace setvane {

class Initmain : public QWidget {
    Q_OBJECT
public:
    explicit Initmain(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void open(const QString &form);

    QFrame *fraMain_;
};

// The program's icon picture, which the menu is tiled with.
QPixmap setvanePicture();

} // namespace setvane
