#pragma once

#include <QString>

class QWidget;

// Asking the operator for a template's name, with a seam the tests answer.
namespace Tamsic::WeekTemplateNames {

// Shows a name prompt filled with strInitial; true with strName set when the
// operator confirmed a name that is not empty.
bool Ask(QWidget* parent, const QString& strTitle, const QString& strInitial, QString& strName);

// --- Test seam ------------------------------------------------------------
// The next Ask answers with this name, without a prompt (an empty name: cancel).
void SetNextName(const QString& strName);

}  // namespace Tamsic::WeekTemplateNames
