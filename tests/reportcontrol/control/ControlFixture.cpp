/*
 * Supports the control tests. EventLog records each event a control fires. Control builds the
 * object and hooks its events, and those of its second object, before it loads or starts new, then
 * embeds its window. PaintSpy collects the paint regions of one watched window. clickCell drives
 * the mouse at a cell's centre. The log keeps the sinks, so they live as long as the Control that
 * owns it.
 */
#include "ControlFixture.h"

#include "platform/com/TypeInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>

#include <stdexcept>

namespace control_test {

void EventLog::connect(const std::shared_ptr<com::Unknown> &object, const QString &prefix)
{
    // Every member of the default source interface gets a handler, so any event that interface
    // fires is logged without a fixed list of names.
    const auto info = com::query<com::ProvideClassInfo>(object);
    const com::InterfaceInfo &events = *info->classInfo().defaultSource;
    auto sink = std::make_shared<com::EventSink>(events);
    for (const com::MemberInfo &event : events.members()) {
        sink->on(event.name, [this, prefix, name = event.name](std::span<const com::Variant> args) {
            QStringList values;
            for (const com::Variant &a : args)
                values << a.toDisplayString();
            // For example, a click at row 2, column 3 logs OnClick(2,3), or Vorlyn.OnClick(2,3)
            // when the prefix is set.
            entries << QStringLiteral("%1%2(%3)").arg(prefix, name, values.join(u','));
        });
    }
    quint32 cookie = 0;
    com::query<com::ConnectionPointContainer>(object)->findConnectionPoint(events.iid())->advise(sink, cookie);
    // Keeping the sink in sinks_ holds it alive for as long as the log exists.
    sinks_.push_back(sink);
}

Control::Control(const com::PropertyBag *saved, bool embed, QSize size)
    : host(std::make_unique<QWidget>()), object(vorlyn::VorlynObject::create())
{
    host->resize(size);
    // Both sources are connected before load or initNew, so the OnFileOpened fired while the
    // control starts is caught.
    events.connect(object, QString());
    events.connect(object->control()->latrix(), QStringLiteral("Vorlyn."));
    if (saved)
        object->load(*saved);
    else
        object->initNew();
    if (embed) {
        QWidget *window = object->createWindow(host.get());
        window->setGeometry(host->rect());
        host->show();
        // Pending events are handled here so the window is laid out and painted before a test
        // looks at it.
        QApplication::processEvents();
    }
}

Control::~Control()
{
    // The object is released first, while the host widget its window was created in still exists.
    object.reset();
    host.reset();
}

QRegion PaintSpy::takeRegion()
{
    // Clearing first and then running queued events means only requests made since the last take
    // are reported.
    region_ = {};
    QCoreApplication::processEvents();
    return region_;
}

bool PaintSpy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Paint)
        region_ += static_cast<QPaintEvent *>(event)->region();
    // Returning false lets the paint go on to the window.
    return false;
}

void clickCell(Control &c, int row, int col, bool twice)
{
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    QRect rect;
    // A cell CellRect cannot place ends the test step with an exception rather than a click at an
    // empty rect.
    if (!grid.CellRect(row, col, rect))
        throw std::invalid_argument("no such cell to click");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    if (!twice)
        return;
    // The first click already gave a press and a release; the double click and this release finish
    // the sequence.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace control_test
