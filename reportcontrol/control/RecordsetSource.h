// An open record set as the fills of the model walk it, and what the user is told when its records
// cannot be read to their end.
#pragma once

#include "reportcontrol/ado/CADORecordset.h"

#include "reportcontrol/grid/model/RecordFill.h"

#include <QString>

#include <exception>

namespace vorlyn {

class RecordsetSource final : public RecordSource {
public:
    explicit RecordsetSource(CADORecordset &records) : records_(records) {}

    int fieldIndex(const QString &name) override { return records_.FieldIndex(name); }
    bool atEnd() override { return records_.IsEof(); }
    void moveNext() override { records_.MoveNext(); }
    std::optional<QString> fieldText(int index) override { return records_.FieldText(index); }

private:
    CADORecordset &records_;
};

// What the user is told when the records cannot be read to their end: the failure's number and
// text, as every unforeseen failure is told. "Query = <source>" and the data layer's detail of the
// failure (code, source, description) go to the log.
QString readFailureText(const QString &source, const std::exception &e);

} // namespace vorlyn
