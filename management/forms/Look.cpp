#include "management/forms/Look.h"

#include "shared/Decorations.h"

#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace forms {

void maintenanceLook(QDialog *form, QWidget *frame, bool teal)
{
    form->setFont(QFont(QStringLiteral("宋体"), 12));
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QPalette grey = form->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    // Greyed-out texts in the style's own light grey vanish into this background: the labels of a
    // disabled edit panel must still say which box is which, as the system's grey text does.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    form->setPalette(grey);
    form->setAutoFillBackground(true);
    if (teal && frame) {
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, QColor(0, 128, 128));
        p.setColor(QPalette::WindowText, p.color(QPalette::Light));
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }
}

namespace {

// Keeps a fixed dialog as large as its layout asks for, never below the least size it was given:
// a list filled, a text set or a font changed after the dialog was built asks for more room, and
// the dialog grows to give it.
class FixedToLayout : public QObject {
public:
    static constexpr const char *Name = "fixedToLayout";

    explicit FixedToLayout(QDialog *dialog) : QObject(dialog), dialog_(dialog), least_(dialog->minimumSize())
    {
        setObjectName(QLatin1String(Name));
        dialog->installEventFilter(this);
        fit();
    }

    void fit()
    {
        const QSize size = dialog_->sizeHint().expandedTo(least_);
        if (size != dialog_->minimumSize() || size != dialog_->maximumSize())
            dialog_->setFixedSize(size);
    }

protected:
    // The dialog's layout has handled the request when the filter sees it (a layout takes its
    // widget's events first), so the size asked for is the new one.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            fit();
        return false;
    }

private:
    QDialog *dialog_;
    QSize least_;
};

} // namespace

void fixDialogSize(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setSizeGripEnabled(false);
    if (auto *fixed = dialog->findChild<QObject *>(QLatin1String(FixedToLayout::Name), Qt::FindDirectChildrenOnly))
        static_cast<FixedToLayout *>(fixed)->fit(); // called again: the size it asks for now
    else if (dialog->layout())
        new FixedToLayout(dialog);
    else
        dialog->setFixedSize(dialog->size());
}

void placeOverMainWindow(QDialog *form, QWidget *parent, int leftTwips)
{
    // Where the form's frame goes, in screen coordinates.
    QRect area;
    if (auto *main = qobject_cast<QMainWindow *>(parent); main && main->centralWidget()) {
        const QWidget *inner = main->centralWidget();
        area = QRect(inner->mapToGlobal(QPoint(0, 0)), inner->size());
    } else {
        area = QRect(QPoint(0, helpers::TwipsToPixels(600, form)), QSize(1000, 680).grownBy(helpers::ExpectedFrame(form)));
        if (const QScreen *screen = form->screen())
            area = area.intersected(screen->availableGeometry());
    }
    area.setLeft(area.left() + helpers::TwipsToPixels(leftTwips, form));
    // The frame is the window manager's: before the form shows, only its expected size is known.
    form->resize(area.size().shrunkBy(helpers::ExpectedFrame(form)));
    form->move(area.topLeft());
}

void popUpInside(QWidget *panel)
{
    const QWidget *form = panel->parentWidget();
    QSize size = panel->size().expandedTo(panel->minimumSizeHint());
    // Lines that wrap need the height their width gives them.
    if (panel->hasHeightForWidth())
        size.setHeight(std::max(size.height(), panel->heightForWidth(size.width())));
    size = size.boundedTo(form->size());
    const QPoint at(std::max(0, std::min(panel->x(), form->width() - size.width())),
                    std::max(0, std::min(panel->y(), form->height() - size.height())));
    panel->setGeometry(QRect(at, size));
    panel->raise();
    panel->show();
}

void keepsPlaceWhenHidden(QWidget *control)
{
    QSizePolicy policy = control->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    control->setSizePolicy(policy);
}

namespace {

// Keeps a box's least (or its fixed) width at what its characters need in the font it has now: a
// form sets its font after building its boxes.
class CharacterWidth : public QObject {
public:
    CharacterWidth(QLineEdit *box, int characters, bool exactly)
        : QObject(box), box_(box), characters_(characters), exactly_(exactly)
    {
        box->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const int width = helpers::BoxWidthFor(box_, QString(characters_, QLatin1Char('0')));
        if (exactly_)
            box_->setFixedWidth(width);
        else
            box_->setMinimumWidth(width);
    }

    QLineEdit *box_;
    int characters_;
    bool exactly_;
};

} // namespace

void fitsCharacters(QLineEdit *box, int characters) { new CharacterWidth(box, characters, false); }

void holdsCharacters(QLineEdit *box, int characters) { new CharacterWidth(box, characters, true); }

} // namespace forms
