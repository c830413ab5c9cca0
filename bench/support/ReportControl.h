// The report control registered for a benchmark in a registry of the benchmark's own (a file in
// `folder`), so that hosts create it by its ProgID and the user's registry is never touched.
#pragma once

#include <QString>

// Empty when the control is registered; otherwise the reason, for the benchmark to report.
QString registerReportControl(const QString &folder);
