/*
 * Paints a view item as its base delegate does unless the predicate reports it changed. A changed
 * item is painted into a cell narrowed at the right, and an orange dot is drawn in the freed
 * space. The predicate is the only state.
 */
#include "plugin/editor/ChangedMarkDelegate.h"

#include <QPainter>

namespace {

constexpr int kDotSize = 6;
constexpr int kDotMargin = 6;
const QColor kDotColour(0xf0, 0xa0, 0x30);

}  // namespace

ChangedMarkDelegate::ChangedMarkDelegate(IsChangedFn isChanged, QObject* parent)
    : QNoFocusItemDelegate(parent), m_isChanged(std::move(isChanged))
{
}

void ChangedMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (!m_isChanged || !m_isChanged(index)) {
        QNoFocusItemDelegate::paint(painter, option, index);
        return;
    }
    // The name gives way to the dot (elided), rather than running under it.
    QStyleOptionViewItem narrower(option);
    // The cell loses 6 + 2 × 6 = 18 px on the right, room for the dot with a margin on each side.
    narrower.rect.setRight(option.rect.right() - kDotSize - 2 * kDotMargin);
    QNoFocusItemDelegate::paint(painter, narrower, index);
    const QRect& cell = option.rect;
    // Vertically centred, 6 px in from the right: in a cell from x 0 to 99 the dot spans x 87 to
    // 92, clear of the narrowed text, which ends at 81.
    const QRect dot(cell.right() - kDotMargin - kDotSize, cell.center().y() - kDotSize / 2,
                    kDotSize, kDotSize);
    // save and restore keep the pen, brush and antialiasing from leaking into later painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kDotColour);
    painter->drawEllipse(dot);
    painter->restore();
}
