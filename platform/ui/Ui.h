// The one seam through which every message box, input box, modal run and common dialog goes, so
// that a test can answer and record them.
#pragma once

#include "platform/ui/Fonts.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QFileDialog;
class QInputDialog;
class QMessageBox;
class QPrinter;
class QWidget;

namespace ui {

enum class Button { None, Ok, Cancel, Yes, No, Retry, Ignore, Abort };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };

struct Message {
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Button defaultButton = Button::None; // None: the first button of the set
};

struct Input {
    QString prompt;
    QString title;
    QString defaultText;
    // Where the box's top-left corner goes, in screen coordinates; unset: centred on its parent.
    std::optional<QPoint> position = std::nullopt;
};

enum class FileMode { Open, Save, Directory };

struct FileRequest {
    FileMode mode = FileMode::Open;
    QString caption;
    QString directory;
    QString filter;
};

// Answers the requests. The application's responder shows real dialogs; a test installs its own.
class Responder {
public:
    virtual ~Responder() = default;
    virtual Button message(QWidget *parent, const Message &message) = 0;
    virtual std::optional<QString> input(QWidget *parent, const Input &input) = 0;
    // Runs the dialog modally and returns its result code.
    virtual int runModal(QDialog *dialog) = 0;
    virtual QString file(QWidget *parent, const FileRequest &request) = 0;
    virtual bool print(QWidget *parent, QPrinter *printer) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> colour(QWidget *parent, const QColor &initial) = 0;
};

// The responder in force; the real one unless a test has installed another.
Responder &responder();
// Installs a responder (nullptr restores the real one). Returns the previous one.
Responder *setResponder(Responder *r);

// The buttons of a set, in the order they are shown.
QList<Button> buttonsOf(Buttons buttons);

// Fills a message box as the application shows it: text, title, icon, the buttons with their
// Chinese captions, default and escape buttons, and a width that leaves the title whole.
void prepareMessageBox(QMessageBox &box, const Message &message);

// Fills a file dialog as the application shows it: Qt's own dialog for the request's mode, folder
// and filter, with its sizes, types and dates in the programs' language, each column of its file
// list as wide as its heading and entries.
void prepareFileDialog(QFileDialog &dialog, const FileRequest &request);

// Fills an input box as the application shows it: prompt, title, default text and the Chinese
// captions of its two buttons.
void prepareInputDialog(QInputDialog &dialog, const Input &input);

// "【title】": the title convention of every message box.
QString boxTitle(const QString &windowTitle);

// The width a window needs for its whole title on its frame: the title in the application's font,
// and room for the frame's icon and buttons beside it.
int titleWidth(const QString &title);

Button message(QWidget *parent, const QString &text, const QString &title,
               Buttons buttons = Buttons::Ok, Icon icon = Icon::None, Button defaultButton = Button::None);
std::optional<QString> inputBox(QWidget *parent, const QString &prompt, const QString &title,
                                const QString &defaultText = {}, std::optional<QPoint> position = {});
int runModal(QDialog *dialog);
QString openFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
// The save dialog. A name chosen without `extension` (compared without case) takes it. A name of a
// file that is there already is taken only when the user agrees to replace it, asked as desktop
// programs ask ("…已存在。要替换它吗？", No by default); else the dialog comes again. A name that
// differs from a file there only in the case of its extension names that file: the question names
// it, and it is the name returned ("x.vo" for "x.vO"), so that no second file stands beside it.
// Empty when the dialog is cancelled.
QString saveFileName(QWidget *parent, const QString &caption, const QString &directory, const QString &filter,
                     const QString &extension = {});
QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory);
bool printDialog(QWidget *parent, QPrinter *printer);
std::optional<QFont> fontDialog(QWidget *parent, const QFont &initial);
std::optional<QColor> colourDialog(QWidget *parent, const QColor &initial);

} // namespace ui
