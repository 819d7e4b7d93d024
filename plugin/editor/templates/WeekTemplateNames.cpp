/*
 * Asks for a template name, taking queued answers from SetNextName first, one per Ask in the order
 * they were queued. Either way the name is trimmed, and a blank name counts as no name.
 */
#include "plugin/editor/templates/WeekTemplateNames.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QList>
#include <QPointer>

namespace Tamsic::WeekTemplateNames {

namespace {

QList<QString>& Queued()
{
    static QList<QString> queued;
    return queued;
}

}  // namespace

bool Ask(QWidget* parent, const QString& strTitle, const QString& strInitial, QString& strName)
{
    QString answer;
    // A queued answer skips the prompt; an empty one then returns false, as a cancel does.
    if (!Queued().isEmpty()) {
        answer = Queued().takeFirst();
    } else {
        bool bOk = false;
        answer = QInputDialog::getText(
            parent, strTitle, QCoreApplication::translate("WeekTemplateNames", "Template name:"),
            QLineEdit::Normal, strInitial, &bOk);
        if (!bOk)
            return false;
    }
    // e.g. "  Weekdays  " gives "Weekdays"; an answer of only spaces returns false.
    if (answer.trimmed().isEmpty())
        return false;
    strName = answer.trimmed();
    return true;
}

void SetNextName(const QString& strName)
{
    Queued().append(strName);
}

}  // namespace Tamsic::WeekTemplateNames
