/*
 * Holds the constructors of a sub-window record and of the custom command event, and
 * QQueryRecoverSubWnd, which asks a page object for a sub-window by id by sending it that event
 * with &result as its answer slot.
 */
#include <Ostrel/QRecoverSubWndBase.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

QRecoverSubWndBase::QRecoverSubWndBase(int iWndId, eModuleIndex eModule, QByteArray strClassName,
                                       bool bVisible)
    : m_iWndId(iWndId), m_eModule(eModule), m_strClassName(std::move(strClassName)),
      m_bVisible(bVisible)
{
}

QRecoverSubWndBase::~QRecoverSubWndBase() = default;

QCustomCommandEvent::QCustomCommandEvent(int iCommandCode, int iArgument,
                                         QRecoverSubWndBase** ppResultSlot)
    : QEvent(static_cast<QEvent::Type>(EventTypeValue)), iCommand(iCommandCode),
      iParam(iArgument), ppResult(ppResultSlot)
{
}

QRecoverSubWndBase* QQueryRecoverSubWnd(QObject* page, int iWndId)
{
    // sendEvent delivers at once on the calling thread, so a page of another thread, or no page,
    // gives null instead.
    if (!page || page->thread() != QThread::currentThread())
        return nullptr;
    QRecoverSubWndBase* result = nullptr;
    QCustomCommandEvent event(QCustomCommandEvent::CommandRecoverWindow, iWndId, &result);
    QCoreApplication::sendEvent(page, &event);
    // The answer must be written before sendEvent returns; if no handler writes it, result stays
    // null.
    return result;
}
