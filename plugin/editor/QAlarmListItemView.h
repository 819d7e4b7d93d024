#pragma once

#include <QButtonGroup>
#include <QPoint>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QAlarmListItem;

namespace Ui {
class QAlarmListItemView;
}

// The event types of one event group as a vertical list of rows, exactly one of
// them checked. A click on a row, or Up and Down while the list has the focus,
// tells the scheme editor which type to show; rows checked from code say
// nothing, so loading a list never looks like a choice. A right click on a row
// asks for that row's menu.
class QAlarmListItemView : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmListItemView(QWidget* parent = nullptr);
    ~QAlarmListItemView() override;

    // Appends a row, unless one with exactly this text exists: that one is only
    // shown again. The first row of the list starts checked.
    void AddItem(const QString& strName, int iType);
    // The type of the checked row, or -1 when no row is checked.
    int CurrentType() const;
    // Shows or hides the armed mark of the first row carrying iType.
    void SetItemMark(int iType, bool bOn);
    // Shows or hides the unsaved-change mark of the first row carrying iType.
    void SetItemChanged(int iType, bool bOn);
    // Checks the row of iType without telling anyone; false when there is none.
    bool SelectType(int iType);
    // The sub area below the rows, or the plain space that stands in for it.
    void SetSubAreaVisible(bool bVisible);

signals:
    void SignalCurrentItemChanged(QString strText, int iType);
    void SignalRowMenu(int iType, QPoint globalPos);

public slots:
    void OnSubControllClicked();
    void OnGroupBtnClicked(QAbstractButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAlarmListItem* FindByText(const QString& strText) const;
    // Marks the rows while the list holds the focus, so the checked one shows it.
    void ShowFocus(bool bFocus);
    QAlarmListItem* FindByType(int iType) const;

    std::unique_ptr<Ui::QAlarmListItemView> ui;
    // No parent: a plain member, gone before the rows it holds.
    QButtonGroup m_group;
};
