#pragma once

#include "OstrelGlobal.h"

#include <QByteArray>
#include <QEvent>

class QObject;

// The client's modules, as the main form numbers them.
enum eModuleIndex : int {
    MODULE_INDEX_UNKNOWN = 0,
    MODULE_INDEX_PREVIEW = 1,
    MODULE_INDEX_PLAYBACK = 2,
    MODULE_INDEX_EMAP = 3,
    MODULE_INDEX_DEVICE_MANAGER = 4,
    MODULE_INDEX_SYSTEM_CONFIG = 5,
    MODULE_INDEX_ALARM_CENTER = 6,
    MODULE_INDEX_ACS_CONFIG = 11,
    MODULE_INDEX_ACS_EVENT_CONFIG = 12,
};

// What a module page reports so that the main form can open it again after a
// restart: the page's window id, its module, its class name and whether it was
// visible. A plain record; whoever asked for it owns it.
class OSTREL_EXPORT QRecoverSubWndBase
{
public:
    QRecoverSubWndBase(int iWndId, eModuleIndex eModule, QByteArray strClassName, bool bVisible);
    virtual ~QRecoverSubWndBase();

    int GetWndId() const { return m_iWndId; }
    eModuleIndex GetModuleIndex() const { return m_eModule; }
    QByteArray GetClassName() const { return m_strClassName; }
    bool IsVisible() const { return m_bVisible; }

private:
    int m_iWndId;
    eModuleIndex m_eModule;
    QByteArray m_strClassName;
    bool m_bVisible;
};

// The command event (type 1001) the shared services send to module pages. After
// the QEvent part it carries the command code, an integer argument and the address
// of a result slot. For CommandRecoverWindow (106) the argument is the window id
// and a page that wants to be recovered stores a new QRecoverSubWndBase in
// *ppResult.
class OSTREL_EXPORT QCustomCommandEvent : public QEvent
{
public:
    static constexpr int EventTypeValue = 1001;
    enum Command : int { CommandRecoverWindow = 106 };

    QCustomCommandEvent(int iCommandCode, int iArgument, QRecoverSubWndBase** ppResultSlot);

    int iCommand;
    int iParam;
    QRecoverSubWndBase** ppResult;
};

// Asks page, synchronously, for its recovery record under window id iWndId; the
// caller owns the result. Null when the page does not answer (or is null).
OSTREL_EXPORT QRecoverSubWndBase* QQueryRecoverSubWnd(QObject* page, int iWndId);
