/*
 * Shows the overview table for one moment on the site's clock. Every change of the date-time edit
 * runs Recompute, which resolves the wall-clock value in the site zone, builds an evaluator and
 * replaces all model rows. The filter proxy sits between the model and the table, and decides both
 * what is shown and what is exported. Run loads the store, builds the dialog with the site zone
 * and feeds it the schemes before exec. The constructor already calls OnNow, so the moment is set
 * before any schemes arrive.
 */
#include "plugin/holidays/SiteGlanceDialog.h"
#include "ui_SiteGlanceDialog.h"

#include "plugin/editor/SchemeNames.h"
#include "plugin/holidays/SiteGlanceModel.h"
#include "plugin/holidays/SiteZone.h"

#include <LXGui/LXMessageBox.h>
#include <Ostrel/AlarmSchemeManager.h>

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QSaveFile>

namespace Tamsic {

SiteGlanceDialog::SiteGlanceDialog(const QTimeZone& zone, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::SiteGlanceDialog>())
    , m_zone(zone)
    , m_model(new SiteGlanceModel(this))
    , m_filter(new SiteGlanceFilter(this))
{
    ui->setupUi(this);
    // The edit holds a date and time of the site's clock, whatever this computer's zone.
    ui->editAt->setTimeSpec(Qt::UTC);
    ui->labelZone->setText(tr("Time zone: %1").arg(QString::fromUtf8(m_zone.id())));
    m_filter->setSourceModel(m_model);
    m_filter->setSortCaseSensitivity(Qt::CaseInsensitive);
    ui->tableSchemes->setModel(m_filter);
    ui->tableSchemes->horizontalHeader()->setStretchLastSection(true);
    ui->tableSchemes->verticalHeader()->hide();
    ui->tableSchemes->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui->tableSchemes->horizontalHeader()->setDefaultSectionSize(160);
    // Door names carry their controller ("Lobby Controller › Main Entrance"): the
    // widest column; the state is one word.
    ui->tableSchemes->setColumnWidth(0, 300);
    ui->tableSchemes->setColumnWidth(1, 180);
    ui->tableSchemes->setColumnWidth(2, 90);
    ui->tableSchemes->setColumnWidth(3, 140);

    // Connected before OnNow runs, so that setting the first moment already goes through
    // OnMomentEdited.
    connect(ui->editAt, &QDateTimeEdit::dateTimeChanged, this, &SiteGlanceDialog::OnMomentEdited);
    connect(ui->btnNow, &QPushButton::clicked, this, &SiteGlanceDialog::OnNow);
    connect(ui->btnExport, &QPushButton::clicked, this, &SiteGlanceDialog::OnExport);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->editFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->SetText(text);
        UpdateCount();
    });
    // The combo index is cast straight to SiteGlanceFilter::State, so the combo's items must stay
    // in the enum's order.
    connect(ui->comboState, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int state) {
        m_filter->SetState(SiteGlanceFilter::State(state));
        UpdateCount();
    });
    // No schemes are set yet, so a Recompute here yields no rows; SetSchemes recomputes with the
    // real data.
    OnNow();
}

SiteGlanceDialog::~SiteGlanceDialog() = default;

void SiteGlanceDialog::SetSchemes(const StoredSchemeMap& schemes, const SchemeHolidayPlans& plans,
                                  const HolidayCalendar& calendar)
{
    m_schemes = schemes;
    m_plans = plans;
    m_calendar = calendar;
    // The copies are kept, so every later edit of the moment can recompute without going back to
    // the store.
    Recompute();
}

void SiteGlanceDialog::SetLocalMoment(const QDate& date, const QTime& time)
{
    // Built as UTC, the value keeps its date and time unchanged in the edit. For example, 18:30
    // stays 18:30 whatever this computer's zone is.
    ui->editAt->setDateTime(QDateTime(date, time, Qt::UTC));
}

void SiteGlanceDialog::OnNow()
{
    // Takes the current instant as seen on the site's clock; the next line drops its seconds so
    // the edit holds whole minutes.
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(m_zone);
    SetLocalMoment(now.date(), QTime(now.time().hour(), now.time().minute()));
}

void SiteGlanceDialog::OnMomentEdited()
{
    Recompute();
}

void SiteGlanceDialog::Recompute()
{
    const QDateTime local = ui->editAt->dateTime();
    // Turns the wall-clock value of the edit into an instant in the site zone.
    const QDateTime at = Schedule::ArmedEvaluator::ResolveLocal(local.date(), local.time(), m_zone);
    const Schedule::ArmedEvaluator evaluator(m_calendar, m_zone, at);
    m_model->SetRows(SiteGlance::Rows(m_schemes, m_plans, evaluator, &SchemeNames::SourceName,
                                      &SchemeNames::EventName));
    UpdateCount();
}

void SiteGlanceDialog::UpdateCount()
{
    int armed = 0;
    // Counts armed rows over all model rows, not only those the filter lets through, so the armed
    // figure can exceed the shown one.
    for (const SiteGlance::Row& row : m_model->Rows())
        armed += row.bArmed ? 1 : 0;
    ui->labelCount->setText(tr("%1 of %2 schemes shown; %3 armed at this time")
                                .arg(m_filter->rowCount())
                                .arg(m_model->rowCount())
                                .arg(armed));
}

bool SiteGlanceDialog::ExportTo(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray csv = SiteGlance::ToCsv(m_filter->ShownRows());
    // QSaveFile replaces the target only on commit. After a short write commit is never called,
    // and the old file is left as it was.
    return file.write(csv) == csv.size() && file.commit();
}

void SiteGlanceDialog::OnExport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export CSV"), QStringLiteral("site-at-a-glance.csv"),
                                                      tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    if (!ExportTo(path))
        LXMessageBox::ShowInformation(this, windowTitle(), tr("The list could not be written to %1.").arg(path), 0);
}

void SiteGlanceDialog::Run(QWidget* parent)
{
    IHolidayCalendarStore* store = AlarmSchemeManager::Instance()->GetHolidayCalendarStore();
    StoredSchemes stored;
    SchemeHolidayPlans plans;
    HolidayCalendar calendar;
    // A null store or any nonzero load result ends the call before a dialog is built.
    if (!store || store->LoadStoredSchemesWithPlans(&stored, &plans) != 0 ||
        store->LoadHolidayCalendar(&calendar) != 0) {
        LXMessageBox::ShowInformation(parent, tr("Site at a Glance"),
                                      tr("The saved schemes could not be read from the store."), 0);
        return;
    }
    SiteGlanceDialog dialog(SiteZone(parent), parent);
    dialog.SetSchemes(stored.schemes, plans, calendar);
    dialog.exec();
}

}  // namespace Tamsic
