// Week templates, kept in an added table beside the schemes.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/model/SchemeJson.h"
#include "schemes/store/AlarmSchemeSchema.h"

#include <QJsonDocument>

#include <sqlite3.h>

using namespace AlarmSchemeSchema;

namespace {

// SaveWeekTemplate returns this, distinct from -1, when another template already has the trimmed
// name.
constexpr int kNameTaken = -2;

}  // namespace

// Replaces the list with the stored templates, ordered by name and then id. A row whose Week text
// does not parse as a week is skipped. A failed step empties the list and returns -1.
int AlarmSchemeDatabaseParser::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    if (!templates)
        return -1;
    templates->clear();
    if (!connection)
        InitDatabase(requestedPath);
    SqliteStatement statement = Cached(kSelectWeekTemplates);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        WeekTemplate weekTemplate;
        weekTemplate.id = statement.Int64(0);
        weekTemplate.name = statement.Text(1);
        // A week another program wrote wrongly is no template.
        if (SchemeJson::WeekFromJson(QJsonDocument::fromJson(statement.Text(2).toUtf8()).array(),
                                     weekTemplate.week))
            templates->append(weekTemplate);
    }
    if (statement.Failed()) {
        templates->clear();
        return -1;
    }
    return 0;
}

// A template with id 0 is inserted and gets its new id; any other id updates that row. The name is
// trimmed and must not be empty. Renaming template 3 to the name template 7 holds gives
// kNameTaken, while template 3 keeping its own name passes.
int AlarmSchemeDatabaseParser::SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id)
{
    const QString name = weekTemplate.name.trimmed();
    if (name.isEmpty())
        return -1;
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;
    BeginTransaction();
    bool found = false;
    const int64_t named = FirstID(CachedFor(kWeekTemplateNamed, name), found);
    if (found && named != weekTemplate.id) {
        // Nothing has been written yet, so the transaction is simply closed.
        CommitTransaction();
        return kNameTaken;
    }
    const QString week = QString::fromUtf8(
        QJsonDocument(SchemeJson::WeekToJson(weekTemplate.week)).toJson(QJsonDocument::Compact));
    int64_t saved = weekTemplate.id;
    if (weekTemplate.id == 0) {
        SqliteStatement insert = Cached(kInsertWeekTemplate);
        if (insert.IsValid()) {
            insert.Bind(1, name).Bind(2, week);
            if (ExecCached(insert) == SQLITE_OK)
                saved = sqlite3_last_insert_rowid(connection);
        }
    } else {
        SqliteStatement update = Cached(kUpdateWeekTemplate);
        if (update.IsValid()) {
            update.Bind(1, weekTemplate.id).Bind(2, name).Bind(3, week);
            ExecCached(update);
        }
    }
    if (!EndTransaction())
        return -1;
    // id is written only after a successful commit. For an update it is the template's own id.
    if (id)
        *id = saved;
    return 0;
}

// An id with no row deletes nothing yet still returns 0.
int AlarmSchemeDatabaseParser::DeleteWeekTemplate(int64_t id)
{
    if (!connection)
        InitDatabase(requestedPath);
    SqliteStatement statement = Cached(kDeleteWeekTemplate);
    if (!statement.IsValid())
        return -1;
    statement.Bind(1, id);
    return ExecCached(statement) == SQLITE_OK ? 0 : -1;
}
