// A report control as a host form holds it: created through its class object, started new (or
// from saved properties), embedded in a shown host widget, with recording sinks on both event
// interfaces.
#pragma once

#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynObject.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Ole.h"

#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace control_test {

// "OnFileOpened(无标题报表.vo,0,NoError)" for each event, "Vorlyn." before those of the second
// object.
class EventLog {
public:
    void connect(const std::shared_ptr<com::Unknown> &object, const QString &prefix);
    QStringList entries;

private:
    std::vector<std::shared_ptr<com::EventSink>> sinks_;
};

struct Control {
    // Without saved properties the control starts new; `embed` false leaves its window uncreated.
    explicit Control(const com::PropertyBag *saved = nullptr, bool embed = true, QSize size = QSize(400, 300));
    ~Control();

    vorlyn::CVorlynCtrl &ctrl() const { return *object->control(); }
    com::DispatchPtr dispatch() const { return object; }
    com::Variant get(const QString &name) const { return com::getProperty(object, name); }
    void put(const QString &name, const com::Variant &value) { com::putProperty(object, name, value); }
    com::Variant call(const QString &name, std::initializer_list<com::Variant> args = {})
    {
        return com::callMethod(object, name, args);
    }

    std::unique_ptr<QWidget> host;
    std::shared_ptr<vorlyn::VorlynObject> object;
    EventLog events;
};

// The arguments a host passes for the control's two-byte integers and its colours.
inline com::Variant i2(int v) { return com::Variant(qint16(v)); }
inline com::Variant colour(quint32 c) { return com::Variant(qint32(c)); }

// A cell's text as a host reads it, through GetCell.
inline QString cell(Control &c, int row, int col) { return c.call(QStringLiteral("GetCell"), {i2(row), i2(col)}).bstr(); }

// The client site of a page that hosts the control: it names the page, keeps the page scripts it is
// handed ("JavaScript:code") and the function calls it is asked for ("name(a|b)"), and answers a
// call with `answer`.
struct PageSite final : com::ClientSite, std::enable_shared_from_this<PageSite> {
    explicit PageSite(QString page) : page(std::move(page)) {}
    std::shared_ptr<void> queryInterface(const com::Iid &) override { return nullptr; }
    bool ambientUserMode() const override { return true; }
    QString containerMoniker() const override { return page; }
    bool runPageScript(const QString &code, const QString &language) override
    {
        scripts << language + u':' + code;
        return true;
    }
    com::PageFunctionCall callPageFunction(const QString &name, const QStringList &arguments) override
    {
        calls << name + u'(' + arguments.join(u'|') + u')';
        return answer;
    }
    QString page;
    QStringList scripts;
    QStringList calls;
    com::PageFunctionCall answer{com::PageFunctionCall::Outcome::Done, com::Variant(true), {}};
};

// Gives the control the client site of a page at `address`, and returns it.
inline std::shared_ptr<PageSite> putInPage(Control &c, const QString &address = QStringLiteral("http://shop.example/r/index.htm"))
{
    auto site = std::make_shared<PageSite>(address);
    c.object->setClientSite(site);
    return site;
}

// Collects what a window is asked to repaint.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget *window) : window_(window) { window->installEventFilter(this); }
    // What was asked since the last take, once the pending events are handled.
    QRegion takeRegion();
    QRect take() { return takeRegion().boundingRect(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QRegion region_;
};

// Clicks the middle of a cell, or double-clicks it as the window system delivers that: press,
// release, double click, release.
void clickCell(Control &c, int row, int col, bool twice = false);

} // namespace control_test
