/*
 * Shows dismissible error notices, either stacked inside a widget's layout or floating in the
 * bottom-right corner of a window, or of the primary screen when there is no window. In, Over and
 * the shared screen area find or make the area for a place. Add reuses a notice with the same text
 * and key, or builds a new one. Place then sizes, positions, shows or hides the area after every
 * change. Each notice is a frame holding an icon, selectable plain text and a close button that
 * removes it. A floating area over a window watches that window's resizes to stay in its corner.
 */
#include "suite/LXGui/ErrorNoticeArea.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 460;
const char kAreaName[] = "LXErrorNoticeArea";
const char kNoticeName[] = "LXErrorNotice";
const char kKeyProperty[] = "noticeKey";

const char kStyle[] =
    "QFrame#LXErrorNotice { background: rgba(92, 28, 32, 240); border: 1px solid #c0474f;"
    " border-left: 4px solid #e5535c; border-radius: 4px; }"
    "QFrame#LXErrorNotice QLabel { color: white; background: transparent; border: none; }"
    "QFrame#LXErrorNotice QToolButton { color: white; background: transparent; border: none;"
    " font-size: 16px; padding: 0px 4px; }"
    "QFrame#LXErrorNotice QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }";

// One screen-wide area is shared by all callers. The QPointer turns null once that area is
// deleted, so Over then makes a new one.
QPointer<ErrorNoticeArea>& ScreenArea()
{
    static QPointer<ErrorNoticeArea> area;
    return area;
}

}  // namespace

ErrorNoticeArea* ErrorNoticeArea::In(QWidget* place)
{
    // Looks only at direct children with the area's object name, so an area inside a nested child
    // widget is not reused.
    if (auto* area = place->findChild<ErrorNoticeArea*>(QLatin1String(kAreaName),
                                                        Qt::FindDirectChildrenOnly))
        return area;
    // A place without a layout gets a zero-margin vertical one, so the area can be added to it.
    if (!place->layout()) {
        auto* layout = new QVBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* area = new ErrorNoticeArea(place, false);
    place->layout()->addWidget(area);
    return area;
}

ErrorNoticeArea* ErrorNoticeArea::Over(QWidget* window)
{
    if (!window) {
        QPointer<ErrorNoticeArea>& area = ScreenArea();
        if (!area)
            area = new ErrorNoticeArea(nullptr, true);
        return area;
    }
    // An inline area made by In has the same name and is also a direct child, so m_bFloating tells
    // the two kinds apart.
    const auto areas = window->findChildren<ErrorNoticeArea*>(QLatin1String(kAreaName),
                                                              Qt::FindDirectChildrenOnly);
    for (ErrorNoticeArea* area : areas) {
        if (area->m_bFloating)
            return area;
    }
    // The floating area is a child but stays outside the window's layout; Place sets its geometry
    // directly.
    return new ErrorNoticeArea(window, true);
}

QList<QWidget*> ErrorNoticeArea::AllNotices()
{
    QList<QWidget*> notices;
    // Collects the notices of every area in the application, inline and floating alike.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* area = qobject_cast<ErrorNoticeArea*>(widget);
        if (!area)
            continue;
        // In the order shown; a closed one is out of the layout, waiting for its deletion.
        for (int i = 0; i < area->layout()->count(); ++i) {
            if (QWidget* notice = area->layout()->itemAt(i)->widget())
                notices << notice;
        }
    }
    return notices;
}

ErrorNoticeArea::ErrorNoticeArea(QWidget* parent, bool bFloating)
    : QWidget(parent), m_bFloating(bFloating)
{
    setObjectName(QLatin1String(kAreaName));
    setStyleSheet(QLatin1String(kStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(bFloating ? 8 : 1);
    if (!bFloating) {
        // A Maximum vertical policy keeps an inline area from growing taller than its notices
        // need.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    } else if (parent) {
        // The window's resizes are watched so the area can be moved back to the corner.
        parent->installEventFilter(this);
    } else {
        // An area without a parent is its own frameless tool window that stays on top and takes no
        // focus when shown.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Stays hidden until Place finds at least one notice.
    hide();
}

QWidget* ErrorNoticeArea::Add(const QString& strText, const QString& strKey)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    for (int i = 0; i < column->count(); ++i) {
        QWidget* notice = column->itemAt(i)->widget();
        const auto* label = notice ? notice->findChild<QLabel*>(QStringLiteral("lblNoticeText")) : nullptr;
        // A notice with the same text and key is moved to the bottom instead of being shown twice.
        if (label && label->text() == strText && KeyOf(notice) == strKey) {
            column->removeWidget(notice);
            column->addWidget(notice);
            Place();
            return notice;
        }
    }
    QWidget* notice = MakeNotice(strText, strKey);
    column->addWidget(notice);
    Place();
    return notice;
}

void ErrorNoticeArea::Remove(QWidget* notice)
{
    // Taken out of the layout first, so the count drops and Place hides an empty area. deleteLater
    // is used because the call comes from the notice's own close button.
    layout()->removeWidget(notice);
    notice->hide();
    notice->deleteLater();
    Place();
}

QString ErrorNoticeArea::KeyOf(const QWidget* notice)
{
    return notice->property(kKeyProperty).toString();
}

QWidget* ErrorNoticeArea::MakeNotice(const QString& strText, const QString& strKey)
{
    auto* notice = new QFrame(this);
    notice->setObjectName(QLatin1String(kNoticeName));
    // The key is stored as a dynamic property, and KeyOf reads it back.
    notice->setProperty(kKeyProperty, strKey);
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(12, 10, 6, 10);
    row->setSpacing(10);

    auto* icon = new QLabel(notice);
    const int iconSize = 20;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* label = new QLabel(notice);
    label->setObjectName(QStringLiteral("lblNoticeText"));
    // Plain text, so any markup in a message is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(strText);
    label->setWordWrap(true);
    // A path or a server's answer in a notice is worth copying.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);

    auto* close = new QToolButton(notice);
    close->setObjectName(QStringLiteral("btnCloseNotice"));
    close->setText(QString(QChar(0x00D7)));
    close->setToolTip(QCoreApplication::translate("LXMessageNotify", "Dismiss"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    row->addWidget(close, 0, Qt::AlignTop);
    // The connection uses this as its context, so it ends when the area is destroyed.
    connect(close, &QToolButton::clicked, this, [this, notice] { Remove(notice); });
    return notice;
}

void ErrorNoticeArea::Place()
{
    if (layout()->count() == 0) {
        hide();
        return;
    }
    if (!m_bFloating) {
        show();
        return;
    }
    QWidget* window = parentWidget();
    // A parented area is placed in its window's own coordinates. An unparented one uses the
    // screen's available geometry, which excludes areas such as the taskbar.
    QRect room = window ? window->rect() : QRect();
    if (!window) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            room = screen->availableGeometry();
    }
    // Example: a 300-wide window gives 300 - 32 = 268; a 100-wide window gives the floor of 120;
    // wide windows stop at 460.
    const int width = qMax(120, qMin(kMaxWidth, room.width() - 2 * kMargin));
    // Activated first so that the size hints include notices just added.
    layout()->activate();
    // Word-wrapped labels give a height-for-width, so the height is taken at the chosen width.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    // QRect::right is width - 1, hence the + 1. Example: a room 800 wide puts x at 800 - 16 -
    // width.
    setGeometry(room.right() + 1 - kMargin - width, room.bottom() + 1 - kMargin - height, width,
                height);
    // Raised so a child area is drawn above the window's other children.
    raise();
    show();
}

bool ErrorNoticeArea::eventFilter(QObject* watched, QEvent* event)
{
    // Only a floating area over its own parent with notices showing is repositioned on resize. The
    // event is passed on unchanged.
    if (m_bFloating && watched == parentWidget() && event->type() == QEvent::Resize
        && layout()->count() > 0)
        Place();
    return QWidget::eventFilter(watched, event);
}
