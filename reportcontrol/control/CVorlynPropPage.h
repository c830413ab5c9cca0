// The control's property page "General": the report file, start script, sizes, database binding,
// selection and print options of one control, read through its dispatch interface when the page
// opens and written back, checked against their ranges, when it is applied.
#pragma once

#include "platform/com/Ole.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace vorlyn {

class CVorlynPropPage : public QWidget {
    Q_OBJECT

public:
    CVorlynPropPage(const QList<com::DispatchPtr> &objects, QWidget *parent = nullptr);

    // Checks every field in order and writes the changed ones to every object: S_OK; S_FALSE after
    // the first field that fails its check (its message shown, nothing written); E_FAIL when an
    // object refuses a value (its error shown).
    com::HResult apply();

private:
    struct Field {
        int spec;         // its row in the page's field table
        QWidget *widget;
        QString loaded;   // the value the objects had, as the field shows it
    };
    void load();
    void browse(QLineEdit *target, const QString &filter);
    QString textOf(const Field &field) const;

    QList<com::DispatchPtr> objects_;
    std::vector<Field> fields_;
};

// The page as a COM object, made by the page's class factory and by the control's Properties verb.
class VorlynPropPageObject final : public com::PropertyPage, public std::enable_shared_from_this<VorlynPropPageObject> {
public:
    std::shared_ptr<void> queryInterface(const com::Iid &iid) override;
    QString title() const override;
    void setObjects(const QList<com::DispatchPtr> &objects) override { objects_ = objects; }
    QWidget *createPage(QWidget *parent) override;
    com::HResult apply() override;

private:
    QList<com::DispatchPtr> objects_;
    QPointer<CVorlynPropPage> page_;
};

} // namespace vorlyn
