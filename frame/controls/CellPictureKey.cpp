// The keys under which a grid's cell and header section pictures are kept: every input of what the style draws.
#include "frame/controls/CellPictureKey.h"

#include <QFont>
#include <QPalette>

#include <array>
#include <cmath>

namespace frame {

QString CellPictureKeys::keyFor(const QStyleOptionViewItem& opt, qreal pixelRatio)
{
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)   ? QPalette::Active
                                                                              : QPalette::Inactive;
    // One type throughout: no padding bytes of unknown value in the key.
    const std::array<quint32, 14> look{
        quint32(opt.rect.width()),
        quint32(opt.rect.height()),
        quint32(std::lround(pixelRatio * 1000)),
        quint32(opt.state),
        quint32(opt.features),
        quint32(opt.displayAlignment),
        quint32(opt.textElideMode),
        quint32(opt.viewItemPosition),
        quint32(opt.palette.color(group, QPalette::Text).rgba()),
        quint32(opt.palette.color(group, QPalette::HighlightedText).rgba()),
        quint32(opt.palette.color(group, QPalette::Highlight).rgba()),
        quint32(opt.backgroundBrush.color().rgba()),
        quint32(opt.backgroundBrush.style()),
        quint32(opt.text.size()),
    };
    if (m_fontKey.isEmpty() || !(opt.font == m_font) || opt.font.resolveMask() != m_font.resolveMask()) {
        m_font = opt.font;
        m_fontKey = opt.font.key();
    }
    QString key;
    key.reserve(12 + int(sizeof look) + m_fontKey.size() + opt.text.size());
    key += QLatin1String("DbGridCell:");
    key += QLatin1String(reinterpret_cast<const char*>(look.data()), qsizetype(sizeof look));
    key += m_fontKey;
    key += u'\n';
    key += opt.text;
    return key;
}

QString CellPictureKeys::keyFor(const QStyleOptionHeaderV2& opt, qreal pixelRatio, const QFont& font)
{
    const std::array<quint32, 15> look{
        quint32(opt.rect.width()),
        quint32(opt.rect.height()),
        quint32(std::lround(pixelRatio * 1000)),
        quint32(opt.state),
        quint32(opt.position),
        quint32(opt.selectedPosition),
        quint32(opt.sortIndicator),
        quint32(opt.orientation),
        quint32(opt.textAlignment),
        quint32(opt.iconAlignment),
        quint32(opt.icon.isNull() ? 0 : opt.icon.cacheKey()),
        quint32(opt.textElideMode),
        quint32(opt.isSectionDragTarget),
        quint32(opt.direction),
        quint32(opt.text.size()),
    };
    if (m_fontKey.isEmpty() || !(font == m_font) || font.resolveMask() != m_font.resolveMask()) {
        m_font = font;
        m_fontKey = font.key();
    }
    QString key;
    key.reserve(40 + int(sizeof look) + m_fontKey.size() + opt.text.size());
    key += QLatin1String("DbGridHeader:");
    key += QLatin1String(reinterpret_cast<const char*>(look.data()), qsizetype(sizeof look));
    key += QString::number(opt.palette.cacheKey(), 36);
    key += u':';
    key += m_fontKey;
    key += u'\n';
    key += opt.text;
    return key;
}

} // namespace frame
