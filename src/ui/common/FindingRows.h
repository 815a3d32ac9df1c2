#pragma once
// Findings of the data check as the Problems panel and the check before a write list them: a
// severity icon, the area by the name of its window, the record as that window numbers it (a
// channel by its label in the channel list), the field and the message.
#include <QIcon>
#include <QString>
#include <vector>

#include "core/check/CheckData.h"

class QTableWidget;

namespace kvx {

struct Workspace;

QIcon SeverityIcon(Severity severity);
QString SeverityText(Severity severity, const LanguageTable& lang);
QString AreaText(CheckArea area, const LanguageTable& lang);
// The channel's label for a channel finding, the number otherwise; empty when there is none.
QString RecordText(const Finding& finding, const Workspace& ws);

// A list of five columns (severity, area, number, field, message) with its heads, long
// messages wrapped; the rows' data (Qt::UserRole of column 0) is the finding's index in
// `findings`.
void SetUpFindingList(QTableWidget* list, const LanguageTable& lang);
void FillFindingList(QTableWidget* list, const std::vector<Finding>& findings, const Workspace& ws);

}  // namespace kvx
