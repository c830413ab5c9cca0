#include "platform/ui/Ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QFontDialog>
#include <QInputDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace ui {
namespace {

QMessageBox::StandardButton toStandard(Button b)
{
    switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Ignore: return QMessageBox::Ignore;
    case Button::Abort: return QMessageBox::Abort;
    case Button::None: break;
    }
    return QMessageBox::NoButton;
}

Button fromStandard(int b)
{
    switch (b) {
    case QMessageBox::Ok: return Button::Ok;
    case QMessageBox::Cancel: return Button::Cancel;
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    case QMessageBox::Retry: return Button::Retry;
    case QMessageBox::Ignore: return Button::Ignore;
    case QMessageBox::Abort: return Button::Abort;
    default: return Button::None;
    }
}

QString chineseCaption(Button b)
{
    switch (b) {
    case Button::Ok: return QStringLiteral("确定");
    case Button::Cancel: return QStringLiteral("取消");
    case Button::Yes: return QStringLiteral("是(&Y)");
    case Button::No: return QStringLiteral("否(&N)");
    case Button::Retry: return QStringLiteral("重试(&R)");
    case Button::Ignore: return QStringLiteral("忽略(&I)");
    case Button::Abort: return QStringLiteral("中止(&A)");
    case Button::None: break;
    }
    return {};
}

// The columns of a file dialog that Qt writes in the system's language (sizes, the folder's type,
// the dates with their month names) written in the programs' own, through the default locale.
class LocalFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case 1: return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
        case 2: return info.isDir() ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
        case 3: return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        default: return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt sizes the columns of its file list for English texts, so that the Chinese type and date (and
// their headings) are cut: each column takes the width of its heading and entries as they load, and
// the dialog widens, as far as the screen allows, whenever the list would have to scroll sideways
// (also when the window's new size reaches the list a moment later, still short of them).
void fitFileColumns(QFileDialog &dialog, QTreeView &list)
{
    QHeaderView *header = list.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    QObject::connect(list.horizontalScrollBar(), &QScrollBar::rangeChanged, &dialog, [&dialog, &list] {
        const int missing = list.header()->length() - list.viewport()->width();
        const QScreen *screen = dialog.screen();
        const int widest = screen ? screen->availableGeometry().width() : dialog.width() + missing;
        if (missing > 0 && dialog.width() < widest)
            dialog.resize(std::min(dialog.width() + missing, widest), dialog.height());
    });
}

class RealResponder final : public Responder {
public:
    Button message(QWidget *parent, const Message &m) override
    {
        QMessageBox box(parent);
        prepareMessageBox(box, m);
        const QList<Button> set = buttonsOf(m.buttons);
        Button result = fromStandard(box.exec());
        return result == Button::None ? (set.contains(Button::Cancel) ? Button::Cancel : set.back()) : result;
    }

    std::optional<QString> input(QWidget *parent, const Input &in) override
    {
        QInputDialog dialog(parent);
        prepareInputDialog(dialog, in);
        if (in.position)
            dialog.move(*in.position);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    int runModal(QDialog *dialog) override { return dialog->exec(); }

    QString file(QWidget *parent, const FileRequest &r) override
    {
        QFileDialog dialog(parent);
        prepareFileDialog(dialog, r);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles().value(0);
    }

    bool print(QWidget *parent, QPrinter *printer) override
    {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    std::optional<QFont> font(QWidget *parent, const QFont &initial) override
    {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (!ok)
            return std::nullopt;
        return f;
    }

    std::optional<QColor> colour(QWidget *parent, const QColor &initial) override
    {
        QColor c = QColorDialog::getColor(initial, parent);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }
};

// The file a save under `name` replaces: the file of that name, or else the one beside it whose name
// differs only in the case of its extension ("x.vo" for "x.vO"). Programs open a file by its exact
// name, so a second file beside it would be one they never read. Empty when neither is there.
QString fileReplacedBy(const QString &name)
{
    if (QFileInfo::exists(name))
        return name;
    const QFileInfo info(name);
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    const QStringView stem = QStringView(fileName).left(dot + 1);
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    const QStringList entries = QDir(info.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.startsWith(stem) && QStringView(entry).mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
            return name.chopped(fileName.size()) + entry;
    return {};
}

RealResponder &realResponder()
{
    static RealResponder r;
    return r;
}

// A library loaded at run time (the report control) carries its own copy of this layer. The
// responder in force is therefore kept on the application object as well, so that every copy in
// the process answers through the one a test installed.
Responder *current = nullptr;
constexpr char kResponderProperty[] = "ui.responder";

Responder *installed()
{
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        const QVariant shared = app->property(kResponderProperty);
        if (shared.isValid())
            return static_cast<Responder *>(shared.value<void *>());
    }
    return current;
}

} // namespace

Responder &responder()
{
    Responder *r = installed();
    return r ? *r : realResponder();
}

Responder *setResponder(Responder *r)
{
    Responder *previous = installed();
    current = r;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kResponderProperty, QVariant::fromValue(static_cast<void *>(r)));
    return previous;
}

QList<Button> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {Button::Ok};
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
    case Buttons::RetryCancel: return {Button::Retry, Button::Cancel};
    case Buttons::AbortRetryIgnore: return {Button::Abort, Button::Retry, Button::Ignore};
    }
    return {Button::Ok};
}

void prepareFileDialog(QFileDialog &dialog, const FileRequest &request)
{
    // Qt's own dialog, not the desktop's: it speaks the programs' language whatever the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocalFileColumns(&dialog));
    // The list with its columns, whatever view a user left the dialog in last time.
    dialog.setViewMode(QFileDialog::Detail);
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        fitFileColumns(dialog, *list);
    dialog.setWindowTitle(request.caption);
    dialog.setDirectory(request.directory);
    switch (request.mode) {
    case FileMode::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileMode::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Whether a file there is replaced is asked through saveFileName once the name is whole
        // (with its extension), in the programs' language and where a test can answer.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case FileMode::Directory:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.mode != FileMode::Directory && !request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
}

void prepareInputDialog(QInputDialog &dialog, const Input &in)
{
    dialog.setWindowTitle(in.title);
    dialog.setLabelText(in.prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(in.defaultText);
    dialog.setOkButtonText(chineseCaption(Button::Ok));
    dialog.setCancelButtonText(chineseCaption(Button::Cancel));
}

void prepareMessageBox(QMessageBox &box, const Message &m)
{
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    const QList<Button> set = buttonsOf(m.buttons);
    for (Button b : set) {
        box.addButton(toStandard(b));
        box.button(toStandard(b))->setText(chineseCaption(b));
    }
    Button def = m.defaultButton == Button::None ? set.front() : m.defaultButton;
    box.setDefaultButton(toStandard(def));
    if (set.contains(Button::Cancel))
        box.setEscapeButton(toStandard(Button::Cancel));
    else if (set.contains(Button::No))
        box.setEscapeButton(toStandard(Button::No));
    // A box sizes itself to its text; a short text under a long title would leave the window
    // manager to cut the title. Room for the title, and for the frame's icon and buttons beside it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(m.title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
}

QString boxTitle(const QString &windowTitle) { return QStringLiteral("【") + windowTitle + QStringLiteral("】"); }

int titleWidth(const QString &title) { return QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120; }

Button message(QWidget *parent, const QString &text, const QString &title, Buttons buttons, Icon icon,
               Button defaultButton)
{
    return responder().message(parent, Message{text, title, buttons, icon, defaultButton});
}

std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText,
                                std::optional<QPoint> position)
{
    return responder().input(parent, Input{prompt, title, defaultText, position});
}

int runModal(QDialog *dialog) { return responder().runModal(dialog); }

QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
{
    return responder().file(parent, FileRequest{FileMode::Open, caption, directory, filter});
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                     const QString &extension)
{
    for (;;) {
        QString name = responder().file(parent, FileRequest{FileMode::Save, caption, directory, filter});
        if (name.isEmpty())
            return name;
        if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseInsensitive))
            name += extension;
        const QString there = fileReplacedBy(name);
        if (there.isEmpty())
            return name;
        const QString question = QStringLiteral("“%1”已存在。\r\n\r\n要替换它吗？").arg(QFileInfo(there).fileName());
        if (message(parent, question, boxTitle(caption.isEmpty() ? QStringLiteral("另存为") : caption), Buttons::YesNo,
                    Icon::Warning, Button::No)
            == Button::Yes)
            return there;
    }
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    return responder().file(parent, FileRequest{FileMode::Directory, caption, directory, {}});
}

bool printDialog(QWidget *parent, QPrinter *printer) { return responder().print(parent, printer); }

std::optional<QFont> fontDialog(QWidget *parent, const QFont &initial) { return responder().font(parent, initial); }

std::optional<QColor> colourDialog(QWidget *parent, const QColor &initial)
{
    return responder().colour(parent, initial);
}

} // namespace ui
