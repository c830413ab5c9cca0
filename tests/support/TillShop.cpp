/*
 * Builds on TillFolders to start the till with its own forms on an 800×600 screen. Its recorders
 * capture the shell, the printer and the modal dialogs. queueStart must come before start, so that
 * the splash and login dialogs already have drivers when the session opens them.
 */
#include "tests/support/TillShop.h"

#include "cashier/TillForms.h"

#include <QDialog>
#include <QTest>

using namespace till;

TillStartOptions TillShop::options() const
{
    TillStartOptions o;
    o.programFolder = station();
    o.forms = tilloraForms();
    o.screenSize = QSize(800, 600);
    // The lock folder is the temporary root, so a lock from one test disappears along with the
    // root.
    o.lockFolder = dir_.path();
    return o;
}

void TillShop::queueStart(const QString &code, const QString &password)
{
    // The splash is answered with its current result and gets no input, so it closes at once.
    recorder_.onModal([](QDialog *splash) { return splash->result(); });
    recorder_.onModal(loginWith(code, password));
}

std::unique_ptr<TillSession> TillShop::start() { return startTillora(options()); }

void TillShop::type(QWidget *form, const char *box, const QString &text)
{
    testing_support::type(form, QString::fromUtf8(box), text);
}

void TillShop::click(QWidget *form, const char *button) { testing_support::click(form, QString::fromUtf8(button)); }

void TillShop::pressEnter(QWidget *form, const char *widget)
{
    auto *w = testing_support::control<QWidget>(form, QString::fromUtf8(widget));
    // If the assertion fails, this void helper returns before any key is sent.
    ASSERT_NE(w, nullptr) << widget;
    QTest::keyClick(w, Qt::Key_Return);
}

testing_support::MessageRecorder::ModalDriver TillShop::loginWith(const QString &code, const QString &password)
{
    // The code and password are captured by value because the driver runs later, once the login
    // dialog opens.
    return [code, password](QDialog *login) {
        type(login, "txtUserName", code);
        type(login, "txtPassword", password);
        click(login, "cmdOK(0)");
        return login->result();
    };
}
