#pragma once

#include <QPushButton>

#include <memory>

namespace Ui {
class QAlarmListItem;
}

// One row of an event list: a checkable button that carries an event type code
// and shows a small mark while that event's scheme is armed. The mark has no
// picture of its own; the skin's style sheet draws it.
class QAlarmListItem : public QPushButton
{
    Q_OBJECT

public:
    explicit QAlarmListItem(QWidget* parent = nullptr);
    ~QAlarmListItem() override;

    // The event type code; -1 until set.
    int Type() const { return m_iType; }
    void SetType(int iType) { m_iType = iType; }

    void SetMarkVisible(bool bOn);
    bool IsMarkVisible() const;
    // The mark of a scheme changed on the page and not saved yet.
    void SetChangedVisible(bool bOn);
    bool IsChangedVisible() const;

private:
    std::unique_ptr<Ui::QAlarmListItem> ui;
    int m_iType = -1;
};
