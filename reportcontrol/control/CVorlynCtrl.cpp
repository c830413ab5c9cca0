// The control's structure, its persisted properties, first load, frame, activation, key forwarding
// and the grid's events.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynMembers.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/window/GridStructure.h"

#include "platform/ui/Ui.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace vorlyn {

const QString CVorlynCtrl::kUntitledName = QStringLiteral("无标题报表.vo");

namespace {

// The font of a new control: 宋体, 12 points, normal weight, GB2312.
com::FontDesc defaultFontDesc()
{
    // com::Cy counts ten-thousandths, so 120000 is the 12 points.
    return com::FontDesc{QStringLiteral("宋体"), com::Cy{120000}, 400, 134, false, false, false};
}

// Windows' MulDiv: a * b / c rounded half away from zero.
qint64 mulDiv(qint64 a, qint64 b, qint64 c)
{
    // The product is taken in double, so a * b cannot overflow. For example, mulDiv(12, 96, 72) =
    // 16, and -2.5 rounds to -3.
    const double v = double(a) * double(b) / double(c);
    return qint64(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The keys the control keeps from the host's form: Enter, Page Up and Down, End, Home, the arrows
// and Delete reach the grid instead of moving between the form's controls or triggering its
// shortcuts.
bool isGridKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete: return true;
    default: return false;
    }
}

qint32 nextGridWindowId()
{
    // Atomic, so controls created on different threads get different ids. The ids count up from 1.
    static std::atomic<qint32> last{0};
    return ++last;
}

} // namespace

CVorlynCtrl::CVorlynCtrl(QWidget *parent)
    : QWidget(parent), m_events(std::make_shared<com::EventSource>(dVorlynEventsInfo().iid())),
      m_latrix(std::make_shared<LatrixDispatch>(this)), m_grid(this), m_gridWindowId(nextGridWindowId()),
      m_defaultFont(std::make_shared<com::Font>(defaultFontDesc()))
{
    setObjectName(QStringLiteral("CVorlynCtrl"));
    m_grid.setObjectName(QStringLiteral("grid"));
    m_grid.setProperty("childId", kHostedGridChildId);
    // The grid stays small and hidden until OnCreate shows it and PlaceGrid sizes it.
    m_grid.setGeometry(0, 0, 20, 20);
    m_grid.hide();
    m_grid.SetEventSink(this);
    // Focus given to the control passes on to the grid.
    setFocusProxy(&m_grid);
    setFocusPolicy(Qt::StrongFocus);
    // Any change to the default font marks the control modified and repaints it.
    m_defaultFont->onChanged([this](com::DispId) {
        SetModifiedFlag();
        update();
    });
    connect(&m_grid, &CTableCtrl::runCellScript, this, &CVorlynCtrl::OnRunCellScript);
    connect(&m_grid, &CTableCtrl::runButtonScript, this, &CVorlynCtrl::OnRunButtonScript);
}

QString CVorlynCtrl::MessageTitle() { return ui::boxTitle(QStringLiteral("Vorlyn Control")); }

CVorlynCtrl::~CVorlynCtrl()
{
    // The grid's event sink is cleared before its cell objects are destroyed, so events raised
    // during that teardown no longer reach this control.
    m_scripts.CloseAll();
    m_userMenu.DeleteAll();
    StopDataLoad();
    m_latrix->detach();
    m_grid.SetEventSink(nullptr);
    m_grid.DestroyCellObjects();
}

// --- Persistence ----------------------------------------------------------------------------------

void CVorlynCtrl::DoPropExchange(com::PropertyExchange &px)
{
    quint32 version = 0;
    // The version comes first, then every property row that has an exchange function, in table
    // order.
    px.version(version, kPropertyVersion);
    for (const VorlynPropertyRow &property : vorlynProperties())
        if (property.exchange)
            property.exchange(*this, px, property);

    // The current document path follows FileName on every exchange, whether loading or saving.
    m_strCurDocPath = m_strFileName;
    if (!px.isLoading())
        return;
    // Only the first load builds or opens the table. Later loads, such as OnResetState, only copy
    // the properties to the grid and clear the modified flag.
    if (!m_bFirstLoadDone) {
        if (m_strFileName.isEmpty()) {
            // The table gets one more row and column than the properties give. For example, Rows
            // 10 and Cols 5 build an 11 by 6 table.
            CreateTable(qint16(m_nRows + 1), qint16(m_nCols + 1));
            {
                auto lock = m_grid.Lock();
                m_grid.table().setTableScript(m_strScript);
            }
            m_grid.structure().SetNotScrollCount(m_nNotScrollRows, m_nNotScrollCols);
            m_strCurDocName = kUntitledName;
            // The untitled case also fires OnFileOpened, with error 0, so a host hears one event
            // either way.
            FireOnFileOpened(m_strCurDocName, 0, QStringLiteral("NoError"));
        } else {
            const OpenResult result = TryOpenDoc(m_strFileName);
            FireOnFileOpened(result.name, result.errorNumber, result.errorInfo);
        }
        // Runs after the table exists, so its header takes the control's default font.
        ApplyDefaultFontToTable();
        m_bFirstLoadDone = true;
    }
    CopyPropertiesToGrid();
    // The load itself does not count as a change.
    SetModifiedFlag(false);
}

void CVorlynCtrl::OnResetState()
{
    // Reset runs through the same exchange path as a load.
    com::PropertyExchange px(com::PropertyExchange::Mode::Reset);
    DoPropExchange(px);
}

void CVorlynCtrl::ExchangeDefaultFont(com::PropertyExchange &px)
{
    com::FontDesc font = m_defaultFont->desc();
    // The default is passed so that a missing entry gives the default font.
    px.exchange(QStringLiteral("DefaultFont"), font, defaultFontDesc());
    if (px.isLoading())
        m_defaultFont->setDesc(font);
}

void CVorlynCtrl::CopyPropertiesToGrid()
{
    for (const VorlynPropertyRow &property : vorlynProperties())
        if (property.toGrid)
            property.toGrid(*this);
}

void CVorlynCtrl::SetDefaultFont(const com::FontDisp &font)
{
    // A null font object resets to the default font.
    if (!font.object) {
        m_defaultFont->setDesc(defaultFontDesc());
        return;
    }
    // Any font object: its members are read by name, as a host's own font answers them.
    com::FontDesc desc = defaultFontDesc();
    // Each member is read through getProperty. An exception leaves that member at its default.
    const auto read = [&](const char *name, auto apply) {
        try {
            apply(com::getProperty(font.object, QString::fromLatin1(name)));
        } catch (const std::exception &) {
            // A member the object lacks keeps the default.
        }
    };
    read("Name", [&](const com::Variant &v) { desc.name = v.bstr(); });
    read("Size", [&](const com::Variant &v) { desc.size = v.cy(); });
    read("Weight", [&](const com::Variant &v) { desc.weight = v.i2(); });
    read("Charset", [&](const com::Variant &v) { desc.charset = v.i2(); });
    read("Italic", [&](const com::Variant &v) { desc.italic = v.boolean(); });
    read("Underline", [&](const com::Variant &v) { desc.underline = v.boolean(); });
    read("Strikethrough", [&](const com::Variant &v) { desc.strikethrough = v.boolean(); });
    m_defaultFont->setDesc(desc);
    ApplyDefaultFontToTable();
    update();
}

void CVorlynCtrl::ApplyDefaultFontToTable()
{
    const com::FontDesc &font = m_defaultFont->desc();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 96 is used when there is no screen.
    const qint64 ppi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    const qint64 units = font.size.value / 10000;
    const qint64 fraction = font.size.value % 10000;
    // The whole points and the ten-thousandths are converted to pixels separately. At 96 dpi, 10.5
    // points (105000) gives mulDiv(10, 96, 72) = 13 plus mulDiv(5000, 96, 720000) = 1, so 14.
    const qint64 height = mulDiv(units, ppi, 72) + mulDiv(fraction, ppi, 720000);
    auto lock = m_grid.Lock();
    TablePropertyRecord &header = m_grid.table().header();
    header.setFontName(font.name);
    header.m_nFontHeight = quint16(std::abs(height));
    // Only weight 700 counts as bold; 600 or 800 does not.
    header.m_bFontBold = font.weight == 700 ? 1 : 0;
}

// --- Client site and window ------------------------------------------------------------------------

bool CVorlynCtrl::AmbientUserMode() const { return m_clientSite ? m_clientSite->ambientUserMode() : true; }

void CVorlynCtrl::OnSetClientSite(const std::shared_ptr<com::ClientSite> &site)
{
    // The site is stored even when it is null.
    m_clientSite = site;
    if (!site)
        return;
    // In design mode, before the grid exists, the page address is not read.
    if (!AmbientUserMode() && !m_bGridCreated)
        return;
    const QString address = site->containerMoniker().trimmed();
    // A non-empty container moniker means the control sits in a page, and the grid's page links
    // then go through FollowCellLink.
    m_bHostedInPage = !address.isEmpty();
    if (m_bHostedInPage) {
        SplitPageAddress(address, m_strPageRoot, m_strPageBase);
        m_grid.SetPageLinkFollower([this](const CLinkCell &link) { return FollowCellLink(link); });
    } else {
        m_grid.SetPageLinkFollower(nullptr);
    }
}

void CVorlynCtrl::SplitPageAddress(const QString &address, QString &root, QString &base)
{
    if (address.left(7).compare(QLatin1String("HTTP://"), Qt::CaseInsensitive) == 0) {
        const qsizetype slash = address.indexOf(u'/', 7);
        root = slash < 0 ? QString() : address.left(slash + 1);
        base = address.left(address.lastIndexOf(u'/') + 1);
        return;
    }
    root.clear();
    // A file path gives an empty root and a base up to and including the last backslash, or the
    // whole address when there is no backslash.
    const qsizetype backslash = address.lastIndexOf(u'\\');
    base = backslash < 0 ? address : address.left(backslash + 1);
}

bool CVorlynCtrl::OnCreate(QWidget *parent)
{
    if (parent)
        setParent(parent);
    m_grid.setGeometry(0, 0, 20, 20);
    m_grid.show();
    m_bGridCreated = true;
    PlaceGrid();
    bool hasStartScript = false;
    {
        auto lock = m_grid.Lock();
        // The script is read under the lock and run after the lock is released.
        hasStartScript = !m_grid.table().tableScript().isEmpty();
    }
    // It runs only when the table has a script and RunStartScript returns true.
    if (hasStartScript && m_grid.formulas().RunStartScript())
        RunStartScriptNow();
    m_grid.SetRuler(m_bRuler);
    return true;
}

QRect CVorlynCtrl::GridRect() const
{
    // The three-pixel inset matches the frame that paintEvent draws.
    return m_bBorder3D ? rect().adjusted(3, 3, -3, -3) : rect();
}

void CVorlynCtrl::PlaceGrid()
{
    if (m_bGridCreated)
        m_grid.setGeometry(GridRect());
}

void CVorlynCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceGrid();
}

void CVorlynCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    if (!m_bGridCreated) {
        // In user mode the control paints nothing before the grid exists.
        if (AmbientUserMode())
            return;
        // A design environment that has not created the window gets a frame and a note.
        const QColor dark = palette().color(QPalette::Shadow);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 3), dark);
        painter.fillRect(QRect(r.left(), r.top(), 3, r.height()), dark);
        painter.fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 3), dark);
        painter.fillRect(QRect(r.right() - 3, r.top(), 3, r.height()), dark);
        painter.drawText(QPoint(r.left(), (r.top() + r.bottom() + 3) / 2),
                         QStringLiteral(" Vorlyn Web插件在设计阶段不能显示！"));
        return;
    }
    if (!m_bBorder3D)
        return;
    // A sunken frame three pixels wide: dark along the top and left, light along the bottom and right.
    const QColor dark = palette().color(QPalette::Shadow);
    const QColor light = palette().color(QPalette::Light);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 3), dark);
    painter.fillRect(QRect(r.left(), r.top(), 3, r.height()), dark);
    // The light strips start three pixels in, so the dark top and left edges keep their full
    // length at the corners.
    painter.fillRect(QRect(r.left() + 3, r.bottom() - 2, r.width() - 3, 3), light);
    painter.fillRect(QRect(r.right() - 2, r.top() + 3, 3, r.height() - 3), light);
}

bool CVorlynCtrl::event(QEvent *event)
{
    // Accepting ShortcutOverride makes Qt deliver these keys as ordinary key presses instead of
    // using them as shortcuts.
    if (event->type() == QEvent::ShortcutOverride && isGridKey(static_cast<QKeyEvent *>(event)->key())) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CVorlynCtrl::keyPressEvent(QKeyEvent *event)
{
    // Grid keys that reach the control itself are accepted here, so they do not go on to the
    // parent form.
    if (isGridKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Events -------------------------------------------------------------------------------------

void CVorlynCtrl::FireGridEvent(const char *name, std::initializer_list<com::Variant> args,
                                std::initializer_list<bool *> flags)
{
    const std::span<const com::Variant> list(args.begin(), args.size());
    const QString event = QString::fromLatin1(name);
    // A failing handler never takes a decision away from the grid: its flags go back to true
    // before anyone else reads them.
    const auto fire = [&](com::EventSource &source, const com::MemberInfo *member) {
        // An event missing from an interface is skipped. The dispatch object's source fires first,
        // then the control's own events.
        if (member && com::failed(source.fire(member->id, list)))
            for (bool *flag : flags)
                *flag = true;
    };
    fire(*m_latrix->eventSource(), latrixEventsInfo().byName(event));
    fire(*m_events, dVorlynEventsInfo().byName(event));
}

void CVorlynCtrl::FireOnFileOpened(const QString &fileName, qint16 errorNumber, const QString &errorInfo)
{
    const com::Variant args[] = {com::Variant(fileName), com::Variant(errorNumber), com::Variant(errorInfo)};
    // Fired only on the control's own events, and its result is not checked.
    m_events->fire(dVorlynEventsInfo().byName(QStringLiteral("OnFileOpened"))->id, args);
}

namespace {
// Event arguments are 16-bit, so larger values wrap. For example, 40000 becomes -25536.
com::Variant i2(int v) { return com::Variant(qint16(v)); }
} // namespace

void CVorlynCtrl::OnClick(int row, int col) { FireGridEvent("OnClick", {i2(row), i2(col)}); }
void CVorlynCtrl::OnDblClick(int row, int col) { FireGridEvent("OnDblClick", {i2(row), i2(col)}); }

void CVorlynCtrl::OnContextMenu(int row, int col, QWidget *, int x, int y)
{
    // The widget argument is not passed on; the grid window id stands in for it.
    FireGridEvent("OnContextMenu", {i2(row), i2(col), com::Variant(m_gridWindowId), i2(x), i2(y)});
}

void CVorlynCtrl::OnFocusCell(int row, int col, const QString &value, bool &bFocusCell, bool &bEditCell,
                              const CellPlace &p)
{
    // The flags go by reference, so a handler can clear them, and the grid reads them after the
    // call.
    FireGridEvent("OnFocusCell",
                  {i2(row), i2(col), com::Variant(value), com::Variant::ref(&bFocusCell), com::Variant::ref(&bEditCell),
                   com::Variant(m_gridWindowId), i2(p.x), i2(p.y), i2(p.width), i2(p.height)},
                  {&bFocusCell, &bEditCell});
}

void CVorlynCtrl::OnFocusAliasCell(int row, int col, const QString &alias, const QString &value, bool &bFocusCell,
                                   bool &bEditCell, const CellPlace &p)
{
    FireGridEvent("OnFocusAliasCell",
                  {i2(row), i2(col), com::Variant(alias), com::Variant(value), com::Variant::ref(&bFocusCell),
                   com::Variant::ref(&bEditCell), com::Variant(m_gridWindowId), i2(p.x), i2(p.y), i2(p.width),
                   i2(p.height)},
                  {&bFocusCell, &bEditCell});
}

void CVorlynCtrl::OnFocusFieldCell(int row, int col, const QString &field, const QString &value, int recordId,
                                   bool &bFocusCell, bool &bEditCell, const CellPlace &p)
{
    FireGridEvent("OnFocusFieldCell",
                  {i2(row), i2(col), com::Variant(field), com::Variant(value), i2(recordId),
                   com::Variant::ref(&bFocusCell), com::Variant::ref(&bEditCell), com::Variant(m_gridWindowId),
                   i2(p.x), i2(p.y), i2(p.width), i2(p.height)},
                  {&bFocusCell, &bEditCell});
}

void CVorlynCtrl::OnKeyDown(int nChar, int nRepCnt, int nFlags, bool &bDispose)
{
    // A handler sets bDispose to answer.
    FireGridEvent("OnKeyDown", {i2(nChar), i2(nRepCnt), i2(nFlags), com::Variant::ref(&bDispose)}, {&bDispose});
}

void CVorlynCtrl::OnKeyDownAliasCell(int nChar, int nRepCnt, int nFlags, const QString &alias, const QString &value,
                                     bool &bDispose)
{
    FireGridEvent("OnKeyDownAliasCell",
                  {i2(nChar), i2(nRepCnt), i2(nFlags), com::Variant(alias), com::Variant(value),
                   com::Variant::ref(&bDispose)},
                  {&bDispose});
}

void CVorlynCtrl::OnKeyDownFieldCell(int nChar, int nRepCnt, int nFlags, const QString &field, const QString &value,
                                     int recordId, bool &bDispose)
{
    FireGridEvent("OnKeyDownFieldCell",
                  {i2(nChar), i2(nRepCnt), i2(nFlags), com::Variant(field), com::Variant(value), i2(recordId),
                   com::Variant::ref(&bDispose)},
                  {&bDispose});
}

void CVorlynCtrl::OnExitEdit(int row, int col, const QString &value, const QString &script, const QString &formula,
                             const QString &linkNode, bool &bMoveNextCell)
{
    // A handler answers through bMoveNextCell.
    FireGridEvent("OnExitEdit",
                  {i2(row), i2(col), com::Variant(value), com::Variant(script), com::Variant(formula),
                   com::Variant(linkNode), com::Variant::ref(&bMoveNextCell)},
                  {&bMoveNextCell});
}

void CVorlynCtrl::OnExitAliasCellEdit(int row, int col, const QString &alias, const QString &value,
                                      bool &bMoveNextCell)
{
    FireGridEvent("OnExitAliasCellEdit",
                  {i2(row), i2(col), com::Variant(alias), com::Variant(value), com::Variant::ref(&bMoveNextCell)},
                  {&bMoveNextCell});
}

void CVorlynCtrl::OnExitFieldCellEdit(int row, int col, const QString &field, const QString &value,
                                      bool &bMoveNextCell)
{
    FireGridEvent("OnExitFieldCellEdit",
                  {i2(row), i2(col), com::Variant(field), com::Variant(value), com::Variant::ref(&bMoveNextCell)},
                  {&bMoveNextCell});
}

void CVorlynCtrl::OnInPlaceButtonClicked(int row, int col, const QString &value, const CellPlace &p)
{
    FireGridEvent("OnInPlaceButtonClicked", {i2(row), i2(col), com::Variant(value), com::Variant(m_gridWindowId),
                                             i2(p.x), i2(p.y), i2(p.width), i2(p.height)});
}

void CVorlynCtrl::OnClickedAliasCellButton(int row, int col, const QString &alias, const QString &value,
                                           const CellPlace &p)
{
    FireGridEvent("OnClickedAliasCellButton",
                  {i2(row), i2(col), com::Variant(alias), com::Variant(value), com::Variant(m_gridWindowId), i2(p.x),
                   i2(p.y), i2(p.width), i2(p.height)});
}

void CVorlynCtrl::OnClickedFieldCellButton(int row, int col, const QString &field, const QString &value,
                                           int recordId, const CellPlace &p)
{
    FireGridEvent("OnClickedFieldCellButton",
                  {i2(row), i2(col), com::Variant(field), com::Variant(value), i2(recordId),
                   com::Variant(m_gridWindowId), i2(p.x), i2(p.y), i2(p.width), i2(p.height)});
}

void CVorlynCtrl::OnInComboBoxChanged(int selectIndex, int rowCount, int colCount)
{
    FireGridEvent("OnInComboBoxChanged", {i2(selectIndex), i2(rowCount), i2(colCount)});
}

void CVorlynCtrl::OnEndCellEdit(int row, int col)
{
    QString text, script, formula, links;
    {
        auto lock = m_grid.Lock();
        const CellTable &t = m_grid.table();
        const TableCell *cell = t.cellAt(row, col);
        // No cell means no event.
        if (!cell)
            return;
        text = cell->m_strText;
        script = cell->m_strScript;
        formula = t.cellFormula(row, col);
        // The lock is released before the event fires, so the handler runs without holding the
        // table.
        links = t.linkNodeText(row, col);
    }
    // Nothing moves the focus here, so the flag's answer is not read.
    bool bMoveNextCell = true;
    const com::Variant args[] = {i2(row), i2(col), com::Variant(text), com::Variant(script), com::Variant(formula),
                                 com::Variant(links), com::Variant::ref(&bMoveNextCell)};
    // Fired only on the control's own events, with the same name and arguments as the grid's
    // OnExitEdit.
    m_events->fire(dVorlynEventsInfo().byName(QStringLiteral("OnExitEdit"))->id, args);
}

qintptr CVorlynCtrl::SendPrivateMessage(quint32 message, quintptr wParam, qintptr lParam)
{
    switch (message) {
    // Row and column are cut to 16 bits here, while the cell-script case passes full ints.
    case UM_ENDEDIT: OnEndCellEdit(qint16(wParam), qint16(lParam)); break;
    case UM_RUN_CELL_SCRIPT: OnRunCellScript(int(wParam), int(lParam)); break;
    case UM_RUN_BUTTON_SCRIPT: OnRunButtonScript(); break;
    default: break;
    }
    // Every message answers 0.
    return 0;
}

void CVorlynCtrl::OnAfterVOComplete(int firstRow, int lastRow, int count)
{
    // A load adds and removes record rows: Rows follows before the host hears of it.
    Structured();
    FireGridEvent("OnAfterVOComplete", {i2(firstRow), i2(lastRow), i2(count)});
}

} // namespace vorlyn
