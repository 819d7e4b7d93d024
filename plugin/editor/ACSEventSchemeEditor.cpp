#include "plugin/editor/ACSEventSchemeEditor.h"

#include <QLabel>
#include <QVBoxLayout>

ACSEventSchemeEditor::ACSEventSchemeEditor(QWidget* parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("ACSEventSchemeEditor"));
    m_label->setObjectName(QStringLiteral("lblPlaceholder"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setText(tr("Event configuration: alarm schemes of doors, devices and alarm inputs."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

ACSEventSchemeEditor::~ACSEventSchemeEditor() = default;

void ACSEventSchemeEditor::Init(Tamsic::ManagerRegistry* registry)
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_registry = registry;
}

void ACSEventSchemeEditor::Uninit()
{
    m_registry = nullptr;
}
