#include "shared/Decorations.h"

#include <QFrame>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace helpers;

namespace {

TEST(Decorations, ShadowShapeShiftsByTenTwips)
{
    QWidget form;
    QFrame a(&form), b(&form);
    a.setGeometry(100, 50, 200, 120);
    b.setGeometry(0, 0, 10, 10);
    ASSERT_EQ(form.logicalDpiX(), 96);
    ASSERT_EQ(TwipsToPixels(10, &b), 1);

    ShadowShape(&a, &b, 1);
    EXPECT_EQ(b.geometry(), QRect(99, 49, 200, 120));
    for (int mode : {0, 2}) {
        ShadowShape(&a, &b, mode);
        EXPECT_EQ(b.geometry(), QRect(101, 51, 200, 120)) << mode;
    }
}

// The etched frame: b follows a wherever the layout moves it, a draws a grey line and b a white one
// one pixel further down and right, which is what reads as a groove.
TEST(Decorations, EtchFrameKeepsTheShadowUnderTheFrame)
{
    QWidget form;
    form.resize(300, 200);
    QPalette p = form.palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    form.setPalette(p);
    form.setAutoFillBackground(true);
    QFrame a(&form), b(&form);
    a.setFrameShape(QFrame::Box);
    a.setGeometry(100, 50, 100, 60);

    form.show(); // a hidden widget's moves reach its filters only when it is shown
    EtchFrame(&a, &b);
    EXPECT_EQ(a.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(b.geometry(), QRect(101, 51, 100, 60));
    a.setGeometry(20, 30, 80, 40);
    EXPECT_EQ(b.geometry(), QRect(21, 31, 80, 40));

    const QImage image = form.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 30), QColor(0x80, 0x80, 0x80));  // a's top-left corner
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::white));        // b's right edge, past a
    EXPECT_EQ(image.pixelColor(50, 45), QColor(192, 192, 192));     // the inside stays the form's
}

class TilePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(50, 40);
        QPalette p = form.palette();
        p.setColor(QPalette::Window, Qt::white);
        form.setPalette(p);
        // A 10 x 10 picture: red on the left half, blue on the right.
        picture = QPixmap(10, 10);
        picture.fill(Qt::red);
        QPainter painter(&picture);
        painter.fillRect(5, 0, 5, 10, Qt::blue);
    }

    QColor at(int x, int y) { return form.grab().toImage().pixelColor(x, y); }

    QWidget form;
    QPixmap picture;
};

TEST_F(TilePictureTest, CoverModeTilesTheWholeForm)
{
    TilePicture(&form, picture, QStringLiteral("C"));
    EXPECT_EQ(at(1, 1), QColor(Qt::red));
    EXPECT_EQ(at(7, 1), QColor(Qt::blue));
    EXPECT_EQ(at(11, 31), QColor(Qt::red)); // second column, fourth row: painted at its own size
    EXPECT_EQ(at(48, 38), QColor(Qt::blue));
}

TEST_F(TilePictureTest, LeftAndRightModesPaintOneColumn)
{
    TilePicture(&form, picture, QStringLiteral("L"));
    EXPECT_EQ(at(1, 38), QColor(Qt::red));
    EXPECT_EQ(at(25, 5), QColor(Qt::white));

    QWidget other;
    other.resize(50, 40);
    TilePicture(&other, picture, QStringLiteral("R"));
    const QImage image = other.grab().toImage();
    EXPECT_EQ(image.pixelColor(41, 38), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(48, 5), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(TilePictureTest, OtherModesAndEmptyPicturesPaintNothing)
{
    for (const QString &mode : {QStringLiteral("c"), QStringLiteral("X"), QString()}) {
        TilePicture(&form, picture, mode);
        EXPECT_EQ(at(1, 1), QColor(Qt::white)) << mode.toStdString();
    }
    TilePicture(&form, QPixmap(), QStringLiteral("C"));
    EXPECT_EQ(at(1, 1), QColor(Qt::white));
}

} // namespace
